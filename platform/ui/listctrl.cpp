/*
 * Implements a list control on a Qt tree view: wrappers pack their arguments into list messages,
 * SendMessage carries them to DefWindowProc, and a message table picks the handler that works on
 * the model and the view. The model holds texts, tips, images and keys, while selection, focus and
 * column widths live in the view. Appended rows reach the view in timed batches, so a handler that
 * touches selection or focus flushes the model first. The model and view exist only once
 * createWidget has run; before that, messages fall through to CWnd. Painting takes the opposite
 * path, from the view back into the control when rows are owner-drawn.
 */
#include "platform/ui/listctrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace ui {

// The rows of one list control: texts per column and an image index. GUI thread only: every
// change arrives as a message handled there.
class ListModel final : public QAbstractTableModel {
public:
    // One column's heading and alignment. Its width is not kept here; the view's header holds it.
    struct Column {
        QString header;
        int format = LVCFMT_LEFT;
    };
    struct Row {
        // May be shorter than the number of columns; text() reads a missing entry as empty and
        // setText grows the vector when needed.
        std::vector<QString> texts;
        QString tip;
        // By column; grown only when a cell gets a tip of its own.
        std::vector<QString> cellTips;
        int image = 0;
        LPARAM param = 0;
        // The row's own for the list's life; never given to another row.
        std::uint64_t key = 0;
    };

    // The timer is single-shot and started by the first append of a batch. Later appends do not
    // restart it, so a steady stream of rows cannot keep putting the flush off.
    explicit ListModel(QObject* parent) : QAbstractTableModel(parent)
    {
        m_flushTimer.setSingleShot(true);
        m_flushTimer.setInterval(kFlushIntervalMs);
        QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { flush(); });
    }

    std::vector<Column> columns;
    // Every row the control holds. The view learns of appended rows in batches (flush), since a
    // view told of each row on its own lays out the whole list again for each: quadratic.
    std::vector<Row> rows;
    // Not owned. While null, no row gets a decoration. onSetImageList sets it together with the
    // control's m_smallImages.
    HIMAGELIST images = nullptr;
    // Row height in pixels, replaced in createWidget by one that follows the view's font.
    int height = 18;

    // The rows the view knows; the control's own operations use rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_shown; }
    // Includes rows still waiting for a flush, so it can be larger than rowCount(). Use it for the
    // control's own checks and rowCount() for anything the view must agree with.
    int count() const { return static_cast<int>(rows.size()); }
    // Tells the view of rows appended since the last flush.
    void flush()
    {
        // A flush forced by another operation also cancels the pending one, which would find
        // nothing to add.
        m_flushTimer.stop();
        // Also covers the case where every waiting row was removed again before the flush.
        if (count() <= m_shown)
            return;
        // The new rows are already in the vector, but rowCount() still gives the old number until
        // m_shown changes between begin and end, as Qt requires. With 3 shown and 10 held, the
        // view is told of rows 3 to 9.
        beginInsertRows({}, m_shown, count() - 1);
        m_shown = count();
        endInsertRows();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    // Indexes come from the view, which knows rows below m_shown only, and m_shown never exceeds
    // rows.size(); hence no range check on the row.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row& row = rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::DecorationRole:
            // Only the first column carries an icon. The pixmap lookup belongs to the GUI thread,
            // since the image list may create the pixmap there on first use.
            return index.column() == 0 && images ? QVariant(images->pixmap(row.image)) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(index.column()));
        case Qt::SizeHintRole:
            // Only the height matters. The view uses uniform row heights, so it takes one row's
            // hint for all of them.
            return QSize(0, height);
        case Qt::ToolTipRole: {
            const QString tip = shownTip(index.row(), index.column());
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
            return {};
        if (role == Qt::DisplayRole)
            return columns[section].header;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignment(section));
        return {};
    }

    // Requires a valid row and a column that is not negative; callers check with hasRow or
    // hasCell. Only a column beyond the stored texts is tolerated, and reads as empty.
    QString text(int row, int column) const
    {
        const auto& texts = rows[row].texts;
        return column < static_cast<int>(texts.size()) ? texts[column] : QString();
    }
    Qt::Alignment alignment(int column) const
    {
        int format = columns[column].format;
        // Right is tested before centre, and left is what remains when neither bit is set. Cells
        // and header share this result, so a heading lines up with its column.
        Qt::Alignment h = (format & LVCFMT_RIGHT)    ? Qt::AlignRight
                          : (format & LVCFMT_CENTER) ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
        return h | Qt::AlignVCenter;
    }
    bool hasRow(int row) const { return row >= 0 && row < count(); }
    bool hasCell(int row, int column) const
    {
        return hasRow(row) && column >= 0 && column < static_cast<int>(columns.size());
    }
    QString cellTip(int row, int column) const
    {
        const auto& tips = rows[row].cellTips;
        return column < static_cast<int>(tips.size()) ? tips[column] : QString();
    }
    // The cell's own tip, else the row's.
    QString shownTip(int row, int column) const
    {
        const QString own = cellTip(row, column);
        return own.isEmpty() ? rows[row].tip : own;
    }
    // Storing an empty tip takes the cell's own tip away again, because shownTip then falls back
    // to the row's.
    bool setCellTip(int row, int column, const QString& tip)
    {
        if (!hasCell(row, column))
            return false;
        auto& tips = rows[row].cellTips;
        if (column >= static_cast<int>(tips.size()))
            tips.resize(column + 1);
        tips[column] = tip;
        return true;
    }
    bool removeRow(int row)
    {
        if (!hasRow(row))
            return false;
        // A row the view has not heard of yet is erased without any signal; announcing its removal
        // would name an index beyond the view's row count.
        if (row >= m_shown) {
            rows.erase(rows.begin() + row);
            return true;
        }
        beginRemoveRows({}, row, row);
        rows.erase(rows.begin() + row);
        // Must change between begin and end together with the vector, or rowCount() would disagree
        // with the removal announced to the view.
        --m_shown;
        endRemoveRows();
        return true;
    }

    // Gives the index the row really got, which can differ from the one asked for: at 1000 in a
    // list of 5 rows becomes 5, and a negative index becomes 0.
    int insertRow(int at, const QString& text, int image, LPARAM param)
    {
        at = std::clamp(at, 0, count());
        Row row;
        // At least one slot, so that the item text has a place even before any column is inserted.
        row.texts.resize(std::max<size_t>(columns.size(), 1));
        row.texts[0] = text;
        row.image = image;
        row.param = param;
        // Incremented before use, so the first key is 1 and 0 can stand for no row.
        row.key = ++m_lastKey;
        // Appending is the cheap path: the row is stored at once and counted at once, but the view
        // hears of it only when the timer fires or something calls flush().
        if (at == count()) {
            rows.push_back(std::move(row));
            if (!m_flushTimer.isActive())
                m_flushTimer.start();
            return at;
        }
        // Rows in the middle are announced immediately, so waiting rows must go first. With 10
        // rows held and 6 shown, an insert at 8 would otherwise name a position past the view's
        // end. It also keeps all waiting rows together at the tail.
        flush();
        beginInsertRows({}, at, at);
        rows.insert(rows.begin() + at, std::move(row));
        ++m_shown;
        endInsertRows();
        return at;
    }
    bool setText(int row, int column, const QString& text)
    {
        // Column 0 is accepted even with no columns, matching the single text slot insertRow
        // makes. Otherwise the column must exist.
        if (!hasRow(row) || column < 0 || column >= std::max<int>(static_cast<int>(columns.size()), 1))
            return false;
        auto& texts = rows[row].texts;
        if (column >= static_cast<int>(texts.size()))
            texts.resize(column + 1);
        texts[column] = text;
        // A waiting row needs no signal: the view reads its current text when the flush announces
        // it.
        if (row < m_shown) {
            QModelIndex changed = index(row, column);
            emit dataChanged(changed, changed, {Qt::DisplayRole});
        }
        return true;
    }
    bool setTip(int row, const QString& tip)
    {
        if (!hasRow(row))
            return false;
        rows[row].tip = tip;
        // The tip is the whole row's: every cell's tooltip changed.
        if (row < m_shown && !columns.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ToolTipRole});
        return true;
    }
    // The row whose key it is, looked for from hint on down first (rows only move up when rows
    // before them go); -1 when none.
    int rowOfKey(std::uint64_t key, int hint) const
    {
        // The hint is cut to the last row, so a stale hint beyond the end still searches the whole
        // list. A row last seen at 8 with three rows deleted before it is found at 5 after four
        // comparisons.
        for (int row = std::min(hint, count() - 1); row >= 0; --row) {
            if (rows[row].key == key)
                return row;
        }
        // Covers what the first loop left out, the rows after the hint. A hint of -1 skips the
        // first loop and searches everything here, from row 0.
        for (int row = std::max(hint + 1, 0); row < count(); ++row) {
            if (rows[row].key == key)
                return row;
        }
        return -1;
    }
    // The key counter is deliberately left running: restarting it would let a key remembered from
    // before the clear match a new row.
    void clear()
    {
        beginResetModel();
        m_flushTimer.stop();
        rows.clear();
        // clear() alone keeps the vector's capacity; this asks for the memory of a long list to be
        // given back.
        rows.shrink_to_fit();
        m_shown = 0;
        endResetModel();
    }
    int insertColumn(int at, const Column& column)
    {
        // Makes the view's row count match the stored rows before the column change is announced.
        flush();
        at = std::clamp(at, 0, static_cast<int>(columns.size()));
        beginInsertColumns({}, at, at);
        columns.insert(columns.begin() + at, column);
        // Texts at and after the new column move one place right, so {a, b} with a column inserted
        // at 1 becomes {a, empty, b}. Rows whose texts end before that point need nothing, as
        // missing entries already read as empty.
        for (auto& row : rows) {
            if (at < static_cast<int>(row.texts.size()))
                row.texts.insert(row.texts.begin() + at, QString());
        }
        endInsertColumns();
        return at;
    }

private:
    // Longest wait, in milliseconds, set between the first append of a batch and the view hearing
    // of it; raising it means fewer layouts but rows that appear later.
    static constexpr int kFlushIntervalMs = 40;
    QTimer m_flushTimer;
    // How many rows from the front the view has been told of. It stays between 0 and count(), and
    // the rows from m_shown on are the waiting ones.
    int m_shown = 0;
    std::uint64_t m_lastKey = 0;
};

// The view: paints rows through the control when it draws them itself.
class ListView final : public QTreeView {
public:
    ListView(CListCtrl* owner, QWidget* parent) : QTreeView(parent), m_owner(owner) { }
    // Called when the control goes before its view. From then on the overrides below use the plain
    // QTreeView behaviour instead of a dead pointer.
    void disconnectOwner() { m_owner = nullptr; }

protected:
    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !m_owner)
            return QTreeView::viewportEvent(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // Asks the control rather than the model's tooltip role, because TipAt also offers the
        // full text of a cell too narrow to show it.
        const QString tip = index.isValid() ? m_owner->TipAt(index.row(), index.column()) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
        return true;
    }
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style is read on every row painted, so a change of LVS_OWNERDRAWFIXED takes effect
        // at the next repaint.
        if (!m_owner || !(m_owner->GetStyle() & LVS_OWNERDRAWFIXED)) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        // Spans all columns, not just the visible part, and shifts left by the scroll offset. With
        // columns 300 wide in total and scrolled by 40, it starts at x = -40 and is 300 wide.
        QRect rowRect(-header()->offset(), option.rect.top(), header()->length(), option.rect.height());
        bool focused = hasFocus() && currentIndex().row() == index.row();
        m_owner->paintRow(painter, index.row(), rowRect, focused);
    }

private:
    CListCtrl* m_owner;
};

} // namespace ui

// The header has no window of its own for this: the question goes to the list, whose message table
// answers it with the column count.
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(m_list->SendMessage(HDM_GETITEMCOUNT)); }

CListCtrl::CListCtrl() : m_header(this) { }

// The view can outlive the control, so its back pointer has to be cut here.
CListCtrl::~CListCtrl()
{
    if (m_view)
        m_view->disconnectOwner();
}

QWidget* CListCtrl::createWidget(QWidget* parent)
{
    auto* view = new ui::ListView(this, parent);
    m_view = view;
    // The view is the model's parent, so Qt deletes the model along with it.
    m_model = new ui::ListModel(view);
    // Font height plus 2 pixels, with a floor of 18: a font 14 high gives 18, one 20 high gives
    // 22.
    m_model->height = std::max(view->fontMetrics().height(), 16) + 2;
    // Must come before any watchCurrentRow call, since setting a model gives the view a new
    // selection model and that is what the observers connect to.
    view->setModel(m_model);
    // This and the next two settings flatten the tree into a list: no branch marks, no expanding
    // and no indent before the first column.
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setIndentation(0);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns stay in insertion order on screen, so a column's index is also its visual position.
    view->header()->setSectionsMovable(false);
    // Keeps the last column at the width it was given instead of stretching it to the view's edge.
    view->header()->setStretchLastSection(false);
    view->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

int CListCtrl::rowHeight() const { return m_model ? m_model->height : 0; }

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT));
}

int CListCtrl::InsertItem(const LVITEMW* item)
{
    LRESULT r = SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item));
    // Without a window there was no insertion, and -1 keeps the message result from being taken
    // for a row index.
    return GetSafeHwnd() ? static_cast<int>(r) : -1;
}

int CListCtrl::InsertItem(UINT mask, int index, const QString& text, UINT state, UINT stateMask, int image,
                          LPARAM param)
{
    // The item points into this local copy, which has to live until SendMessage returns. The
    // handler copies the text into a QString, reading up to the first null character.
    std::u16string buffer = text.toStdU16String();
    LVITEMW item;
    item.mask = mask;
    item.iItem = index;
    item.state = state;
    item.stateMask = stateMask;
    item.pszText = buffer.data();
    item.iImage = image;
    item.lParam = param;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int row, int column, const QString& text)
{
    // The row travels in wParam and the column in iSubItem; the handler ignores the item's mask.
    std::u16string buffer = text.toStdU16String();
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer.data();
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
}

QString CListCtrl::GetItemText(int row, int column) const
{
    // As the platform's class does: grow the buffer until the text fits.
    std::u16string buffer;
    int size = 256;
    for (;;) {
        buffer.assign(size, u'\0');
        LVITEMW item;
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        auto length =
            static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                                                       reinterpret_cast<LPARAM>(&item)));
        // A result that fills the buffer may have been cut, so only a shorter one is accepted. A
        // text of 300 characters gives 255 at size 256 and is read again at 512. A text of exactly
        // 255 also takes the second round.
        if (length < size - 1)
            return QString::fromUtf16(buffer.data(), length);
        size *= 2;
    }
}

BOOL CListCtrl::GetItem(LVITEMW* item) const
{
    return static_cast<BOOL>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

bool CListCtrl::watchCurrentRow(QObject* context, CurrentRowObserver observer)
{
    if (!m_view || !context)
        return false;
    // The context object bounds the connection: when it is destroyed, Qt disconnects the observer.
    // Before createWidget there is nothing to connect to and the call gives false.
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [observer = std::move(observer)](const QModelIndex& current) {
                         // Gives -1 when the current row goes away, for instance after the list is
                         // cleared.
                         observer(current.isValid() ? current.row() : -1);
                     });
    return true;
}

bool CListCtrl::watchDoubleClickedRow(QObject* context, CurrentRowObserver observer)
{
    if (!m_view || !context)
        return false;
    QObject::connect(m_view, &QAbstractItemView::doubleClicked, context,
                     [observer = std::move(observer)](const QModelIndex& index) {
                         if (index.isValid())
                             observer(index.row());
                     });
    return true;
}

bool CListCtrl::watchContextMenu(QObject* context, ContextMenuObserver observer)
{
    if (!m_view || !context)
        return false;
    // With this policy the view emits customContextMenuRequested instead of handling the menu
    // event itself.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QPointer<ui::ListView> view = m_view;
    QObject::connect(m_view, &QWidget::customContextMenuRequested, context,
                     [view, observer = std::move(observer)](const QPoint& pos) {
                         if (!view)
                             return;
                         // For a scroll area Qt reports the position in viewport coordinates,
                         // which is what indexAt expects and why the mapping to the screen goes
                         // through the viewport. A click below the last row gives -1 with a valid
                         // position.
                         const QModelIndex index = view->indexAt(pos);
                         observer(index.isValid() ? index.row() : -1, view->viewport()->mapToGlobal(pos));
                     });
    return true;
}

BOOL CListCtrl::SetItemTip(int row, const QString& tip)
{
    // The handler receives a pointer to this string, which stays in place until SendMessage
    // returns.
    QString copy = tip;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTIP, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&copy)));
}

QString CListCtrl::GetItemTip(int row) const
{
    // Stays empty when the handler has no such row to read from.
    QString tip;
    const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMTIP, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&tip));
    return tip;
}

BOOL CListCtrl::SetCellTip(int row, int column, const QString& tip)
{
    ListCellTip cell{column, tip};
    return static_cast<BOOL>(SendMessage(LVM_SETCELLTIP, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
}

QString CListCtrl::GetCellTip(int row, int column) const
{
    ListCellTip cell{column, {}};
    const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCELLTIP, static_cast<WPARAM>(row),
                                              reinterpret_cast<LPARAM>(&cell));
    // This is the cell's own tip only, without falling back to the row's; TipAt gives what is
    // actually displayed.
    return cell.tip;
}

// Looks for the cell's tip, then the row's, then offers the whole text if it does not fit. It
// reads the model and view directly, not through a message, so it belongs to the GUI thread.
QString CListCtrl::TipAt(int row, int column) const
{
    if (!m_model || !m_view || !m_model->hasCell(row, column))
        return {};
    const QString tip = m_model->shownTip(row, column);
    if (!tip.isEmpty())
        return tip;
    // The room the row's painting gives the text: the small icon takes the first column's start.
    const QString text = m_model->text(row, column);
    const int room = m_view->header()->sectionSize(column) - (column == 0 && m_smallImages ? kIconRoom : 0);
    // A text 120 pixels wide in a second column of 100 is offered as the tip; one exactly 100 wide
    // fits and gives none.
    return m_view->fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

BOOL CListCtrl::DeleteItem(int row) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(row))); }

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }

// Gives 0 for a row that does not exist. The key, unlike the index, still names the same row after
// others are inserted or deleted.
std::uint64_t CListCtrl::GetItemKey(int row) const
{
    std::uint64_t key = 0;
    const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMKEY, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&key));
    return key;
}

int CListCtrl::FindItemKey(std::uint64_t key, int hint) const
{
    // onFindItemKey declares the same struct again and reads this one through a pointer, so
    // members, types and order must be changed in both places together.
    struct Query {
        std::uint64_t key;
        int hint;
    } query{key, hint};
    // 0 is what GetItemKey gives for a missing row and no row has it, so the search is skipped.
    if (key == 0)
        return -1;
    return static_cast<int>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_FINDITEMKEY, 0, reinterpret_cast<LPARAM>(&query)));
}

// Only the bits in mask are changed. Row -1 applies a selection change to every row; focus bits
// are ignored for it.
BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    LVITEMW item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return static_cast<UINT>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), mask));
}

// Searches after start, not at it, so -1 begins with the first row and feeding each result back in
// walks through all matches until -1.
int CListCtrl::GetNextItem(int start, UINT flags) const
{
    if (!GetSafeHwnd())
        return -1;
    return static_cast<int>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
}

int CListCtrl::InsertColumn(int column, const QString& header, int format, int width)
{
    std::u16string buffer = header.toStdU16String();
    LVCOLUMNW info;
    // A negative width leaves the width flag out, and the column keeps the header's default size.
    info.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0);
    info.fmt = format;
    info.cx = width;
    info.pszText = buffer.data();
    if (!GetSafeHwnd())
        return -1;
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMNW* info) const
{
    return static_cast<BOOL>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                                                                       reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    // wParam 0 means no mask, so the whole extended style is replaced; the result is the previous
    // one.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

// The control keeps the bare handle without taking ownership, so the list must outlive its use
// here. Passing null removes the images.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int type)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(type),
                                                    reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
}

HIMAGELIST CListCtrl::GetImageList(int type) const
{
    return reinterpret_cast<HIMAGELIST>(
        const_cast<CListCtrl*>(this)->SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(type)));
}

// Built on first use and shared by all list controls. A new list message needs both a handler and
// an entry here, or it goes on to CWnd unanswered.
const ui::MessageMap& CListCtrl::listMessages()
{
    // The list messages the control answers itself; the rest go to CWnd.
    static const ui::MessageMap map(nullptr,
                                    {
                                        ui::onMessage(LVM_GETITEMCOUNT, &CListCtrl::onGetItemCount),
                                        ui::onMessage(HDM_GETITEMCOUNT, &CListCtrl::onGetColumnCount),
                                        ui::onMessage(LVM_INSERTITEMW, &CListCtrl::onInsertItem),
                                        ui::onMessage(LVM_SETITEMTEXTW, &CListCtrl::onSetItemText),
                                        ui::onMessage(LVM_GETITEMTEXTW, &CListCtrl::onGetItemText),
                                        ui::onMessage(LVM_GETITEMW, &CListCtrl::onGetItem),
                                        ui::onMessage(LVM_SETITEMTIP, &CListCtrl::onSetItemTip),
                                        ui::onMessage(LVM_GETITEMTIP, &CListCtrl::onGetItemTip),
                                        ui::onMessage(LVM_DELETEALLITEMS, &CListCtrl::onDeleteAllItems),
                                        ui::onMessage(LVM_SETCELLTIP, &CListCtrl::onSetCellTip),
                                        ui::onMessage(LVM_GETCELLTIP, &CListCtrl::onGetCellTip),
                                        ui::onMessage(LVM_DELETEITEM, &CListCtrl::onDeleteItem),
                                        ui::onMessage(LVM_GETITEMKEY, &CListCtrl::onGetItemKey),
                                        ui::onMessage(LVM_FINDITEMKEY, &CListCtrl::onFindItemKey),
                                        ui::onMessage(LVM_SETITEMSTATE, &CListCtrl::onSetItemState),
                                        ui::onMessage(LVM_GETITEMSTATE, &CListCtrl::onGetItemState),
                                        ui::onMessage(LVM_GETNEXTITEM, &CListCtrl::onGetNextItem),
                                        ui::onMessage(LVM_INSERTCOLUMNW, &CListCtrl::onInsertColumn),
                                        ui::onMessage(LVM_GETCOLUMNW, &CListCtrl::onGetColumn),
                                        ui::onMessage(LVM_GETCOLUMNWIDTH, &CListCtrl::onGetColumnWidth),
                                        ui::onMessage(LVM_SETCOLUMNWIDTH, &CListCtrl::onSetColumnWidth),
                                        ui::onMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, &CListCtrl::onSetExtendedStyle),
                                        ui::onMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, &CListCtrl::onGetExtendedStyle),
                                        ui::onMessage(LVM_SETIMAGELIST, &CListCtrl::onSetImageList),
                                        ui::onMessage(LVM_GETIMAGELIST, &CListCtrl::onGetImageList),
                                    });
    return map;
}

LRESULT CListCtrl::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This check is what lets the handlers use m_model and m_view without testing them.
    if (m_model && m_view)
        if (const ui::MessageMapEntry* entry = listMessages().find(ui::MessageMapEntry::Kind::Message, msg))
            return entry->onMessage(*this, wParam, lParam);
    return CWnd::DefWindowProc(msg, wParam, lParam);
}

namespace {

// The row or column index most list messages carry in wParam.
int indexOf(WPARAM wParam) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); }

} // namespace

LRESULT CListCtrl::onGetItemCount(WPARAM, LPARAM) { return m_model->count(); }

LRESULT CListCtrl::onGetColumnCount(WPARAM, LPARAM) { return m_model->columnCount(); }

LRESULT CListCtrl::onInsertItem(WPARAM, LPARAM lParam)
{
    auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    // Only whole rows are inserted; texts of the other columns are set afterwards with
    // LVM_SETITEMTEXTW.
    if (!item || item->iSubItem != 0)
        return -1;
    // Fields whose mask bit is missing are not read but replaced by defaults: empty text, image 0,
    // param 0.
    QString text = (item->mask & LVIF_TEXT) && item->pszText ? QString::fromUtf16(item->pszText) : QString();
    int image = (item->mask & LVIF_IMAGE) ? item->iImage : 0;
    LPARAM param = (item->mask & LVIF_PARAM) ? item->lParam : 0;
    int at = m_model->insertRow(item->iItem, text, image, param);
    // Uses the row's real index, not the requested one, which may have been clamped. Setting a
    // state flushes the model, so rows inserted with one are not batched.
    if ((item->mask & LVIF_STATE) && item->stateMask)
        onSetItemState(static_cast<WPARAM>(at), lParam);
    return at;
}

LRESULT CListCtrl::onSetItemText(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    if (!item)
        return FALSE;
    QString text = item->pszText ? QString::fromUtf16(item->pszText) : QString();
    if (!m_model->setText(row, item->iSubItem, text))
        return FALSE;
    // Told only after the text is stored, and not for a rejected row or column.
    if (m_textWritten)
        m_textWritten(row, item->iSubItem, text);
    return TRUE;
}

LRESULT CListCtrl::onGetItemText(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    ui::ListModel& model = *m_model;
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    if (!item || !item->pszText || item->cchTextMax <= 0)
        return 0;
    // A bad row or column reads as an empty text, so the caller's buffer is still terminated and
    // the result is 0.
    QString text = model.hasRow(row) && item->iSubItem >= 0 && item->iSubItem < model.columnCount()
                       ? model.text(row, item->iSubItem)
                       : QString();
    // One place is kept for the terminator, which the returned length leaves out: Hello into a
    // buffer of 4 gives Hel and 3.
    int length = std::min<int>(static_cast<int>(text.size()), item->cchTextMax - 1);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), length, item->pszText);
    item->pszText[length] = u'\0';
    return length;
}

// Takes the row from iItem, not wParam, and fills only the fields named in the mask. For text,
// iSubItem chooses the column.
LRESULT CListCtrl::onGetItem(WPARAM, LPARAM lParam)
{
    auto* item = reinterpret_cast<LVITEMW*>(lParam);
    if (!item || !m_model->hasRow(item->iItem))
        return FALSE;
    const auto& r = m_model->rows[item->iItem];
    if (item->mask & LVIF_IMAGE)
        item->iImage = r.image;
    if (item->mask & LVIF_PARAM)
        item->lParam = r.param;
    // stateMask limits which state bits are reported; with a mask of 0 the state comes back as 0.
    if (item->mask & LVIF_STATE)
        item->state = static_cast<UINT>(onGetItemState(item->iItem, item->stateMask));
    if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
        onGetItemText(item->iItem, lParam);
    return TRUE;
}

LRESULT CListCtrl::onSetItemTip(WPARAM wParam, LPARAM lParam)
{
    return lParam && m_model->setTip(indexOf(wParam), *reinterpret_cast<const QString*>(lParam)) ? TRUE : FALSE;
}

LRESULT CListCtrl::onGetItemTip(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    // The answer goes through lParam. For an unknown row the caller's string is left as it was.
    if (lParam && m_model->hasRow(row))
        *reinterpret_cast<QString*>(lParam) = m_model->rows[row].tip;
    return 0;
}

LRESULT CListCtrl::onSetCellTip(WPARAM wParam, LPARAM lParam)
{
    auto* cell = reinterpret_cast<const ListCellTip*>(lParam);
    return cell && m_model->setCellTip(indexOf(wParam), cell->column, cell->tip) ? TRUE : FALSE;
}

LRESULT CListCtrl::onGetCellTip(WPARAM wParam, LPARAM lParam)
{
    auto* cell = reinterpret_cast<ListCellTip*>(lParam);
    const int row = indexOf(wParam);
    if (cell && m_model->hasCell(row, cell->column))
        cell->tip = m_model->cellTip(row, cell->column);
    return 0;
}

LRESULT CListCtrl::onDeleteItem(WPARAM wParam, LPARAM) { return m_model->removeRow(indexOf(wParam)) ? TRUE : FALSE; }

LRESULT CListCtrl::onGetItemKey(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    if (lParam && m_model->hasRow(row))
        *reinterpret_cast<std::uint64_t*>(lParam) = m_model->rows[row].key;
    return 0;
}

LRESULT CListCtrl::onFindItemKey(WPARAM, LPARAM lParam)
{
    struct Query {
        std::uint64_t key;
        int hint;
    };
    const auto* query = reinterpret_cast<const Query*>(lParam);
    return query ? m_model->rowOfKey(query->key, query->hint) : -1;
}

LRESULT CListCtrl::onDeleteAllItems(WPARAM, LPARAM)
{
    m_model->clear();
    return TRUE;
}

// Selection and focus are handled separately, each only if its bit is in stateMask. With both bits
// masked and only LVIS_SELECTED in state, the row is selected and loses the focus if it had it.
LRESULT CListCtrl::onSetItemState(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    ui::ListModel& model = *m_model;
    auto* item = reinterpret_cast<const LVITEMW*>(lParam);
    if (!item || (row != -1 && !model.hasRow(row)))
        return FALSE;
    model.flush(); // selection lives in the view
    QItemSelectionModel* selection = m_view->selectionModel();
    if (item->stateMask & LVIS_SELECTED) {
        auto command = (item->state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        if (row == -1) {
            if (model.rowCount() > 0) {
                // The range names column 0 only; the Rows flag widens it to full rows. The row
                // count equals count() here because of the flush above.
                QItemSelection all(model.index(0, 0), model.index(model.rowCount() - 1, 0));
                selection->select(all, command | QItemSelectionModel::Rows);
            }
        } else {
            selection->select(model.index(row, 0), command | QItemSelectionModel::Rows);
        }
    }
    if ((item->stateMask & LVIS_FOCUSED) && row != -1) {
        // NoUpdate moves the current row without touching the selection, which the plain call
        // would change.
        if (item->state & LVIS_FOCUSED)
            selection->setCurrentIndex(model.index(row, 0), QItemSelectionModel::NoUpdate);
        else if (selection->currentIndex().row() == row)
            selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    return TRUE;
}

LRESULT CListCtrl::onGetItemState(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    if (!m_model->hasRow(row))
        return 0;
    // The view can answer only for rows it knows, so waiting ones are announced first.
    m_model->flush();
    UINT state = 0;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selection->isRowSelected(row, {}))
        state |= LVIS_SELECTED;
    if (selection->currentIndex().isValid() && selection->currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    return state & static_cast<UINT>(lParam);
}

LRESULT CListCtrl::onGetNextItem(WPARAM wParam, LPARAM lParam)
{
    const int row = indexOf(wParam);
    m_model->flush();
    auto flags = static_cast<UINT>(lParam);
    QItemSelectionModel* selection = m_view->selectionModel();
    // With rows 2 and 5 selected and LVNI_SELECTED, a start of -1 gives 2, 2 gives 5 and 5 gives
    // -1. Without flags the next row is returned.
    for (int r = std::max(row + 1, 0); r < m_model->rowCount(); ++r) {
        bool match = true;
        if ((flags & LVNI_SELECTED) && !selection->isRowSelected(r, {}))
            match = false;
        // With no current row the index row is -1, which equals no r, so nothing matches.
        if ((flags & LVNI_FOCUSED) && selection->currentIndex().row() != r)
            match = false;
        if (match)
            return r;
    }
    return -1;
}

LRESULT CListCtrl::onInsertColumn(WPARAM wParam, LPARAM lParam)
{
    auto* info = reinterpret_cast<const LVCOLUMNW*>(lParam);
    if (!info)
        return -1;
    ui::ListModel::Column column;
    if ((info->mask & LVCF_TEXT) && info->pszText)
        column.header = QString::fromUtf16(info->pszText);
    if (info->mask & LVCF_FMT)
        column.format = info->fmt;
    int at = m_model->insertColumn(indexOf(wParam), column);
    // Only possible now: the header gets the new section while the model announces the column. The
    // clamped index is used, not the requested one.
    if ((info->mask & LVCF_WIDTH) && info->cx >= 0)
        m_view->header()->resizeSection(at, info->cx);
    return at;
}

LRESULT CListCtrl::onGetColumn(WPARAM wParam, LPARAM lParam)
{
    const int column = indexOf(wParam);
    auto* info = reinterpret_cast<LVCOLUMNW*>(lParam);
    if (!info || column < 0 || column >= m_model->columnCount())
        return FALSE;
    if (info->mask & LVCF_FMT)
        info->fmt = m_model->columns[column].format;
    if (info->mask & LVCF_WIDTH)
        info->cx = m_view->header()->sectionSize(column);
    // Copied like an item's text: cut to the buffer less one place, then terminated. The caller
    // must supply both the buffer and its size.
    if ((info->mask & LVCF_TEXT) && info->pszText && info->cchTextMax > 0) {
        const QString& header = m_model->columns[column].header;
        int length = std::min<int>(static_cast<int>(header.size()), info->cchTextMax - 1);
        std::copy_n(reinterpret_cast<const char16_t*>(header.utf16()), length, info->pszText);
        info->pszText[length] = u'\0';
    }
    return TRUE;
}

LRESULT CListCtrl::onGetColumnWidth(WPARAM wParam, LPARAM)
{
    const int column = indexOf(wParam);
    return column >= 0 && column < m_model->columnCount() ? m_view->header()->sectionSize(column) : 0;
}

LRESULT CListCtrl::onSetColumnWidth(WPARAM wParam, LPARAM lParam)
{
    const int column = indexOf(wParam);
    if (column < 0 || column >= m_model->columnCount())
        return FALSE;
    m_view->header()->resizeSection(column, static_cast<int>(lParam));
    return TRUE;
}

LRESULT CListCtrl::onSetExtendedStyle(WPARAM wParam, LPARAM lParam)
{
    DWORD previous = m_extendedStyle;
    // With a mask, bits outside it survive: style 0x21 with mask 0x20 and value 0 becomes 0x01.
    // With mask 0 the value replaces everything.
    m_extendedStyle = wParam ? (m_extendedStyle & ~DWORD(wParam)) | (DWORD(lParam) & DWORD(wParam)) : DWORD(lParam);
    return previous;
}

LRESULT CListCtrl::onGetExtendedStyle(WPARAM, LPARAM) { return m_extendedStyle; }

LRESULT CListCtrl::onSetImageList(WPARAM wParam, LPARAM lParam)
{
    // Only the small image list is supported; other types change nothing and give 0.
    if (static_cast<int>(wParam) != LVSIL_SMALL)
        return 0;
    HIMAGELIST previous = m_smallImages;
    m_smallImages = reinterpret_cast<HIMAGELIST>(lParam);
    // The model needs its own copy for the decoration role, while the control's is used for TipAt
    // and LVM_GETIMAGELIST. Both must change together.
    m_model->images = m_smallImages;
    // The model sends no signal for new images, so the repaint is asked for here.
    m_view->viewport()->update();
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT CListCtrl::onGetImageList(WPARAM wParam, LPARAM)
{
    return static_cast<int>(wParam) == LVSIL_SMALL ? reinterpret_cast<LRESULT>(m_smallImages) : 0;
}

// Draws nothing itself; paintRow calls it once per row with the prepared structure.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) { }

// Packs one row into a DRAWITEMSTRUCT and passes it to DrawItem, for both the view's painting and
// renderRows. It does not look at the style, so the caller decides whether owner drawing applies.
void CListCtrl::paintRow(QPainter* painter, int row, const QRect& rowRect, bool focused)
{
    CDC dc(painter);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = static_cast<UINT>(row);
    dis.itemAction = ODA_DRAWENTIRE;
    // Straight from the view: a paint must not change what the view knows.
    if (m_view && m_view->selectionModel()->isRowSelected(row, {}))
        dis.itemState |= ODS_SELECTED;
    if (focused)
        dis.itemState |= ODS_FOCUS;
    dis.hwndItem = GetSafeHwnd();
    // The context is a local, so the pointer is good only until DrawItem returns.
    dis.hDC = &dc;
    // Right and bottom become exclusive edges: a row at y 20, 300 wide and 18 high gives 0, 20,
    // 300, 38.
    dis.rcItem = CRect::fromQRect(rowRect);
    DrawItem(&dis);
}

// Paints rows first to last, both included, through DrawItem onto any painter, whether or not they
// are scrolled into view. Focus is never shown.
void CListCtrl::renderRows(QPainter* painter, int first, int last)
{
    if (!m_model || !m_view)
        return;
    // Done before the loop, since paintRow must not flush but asks the selection model about each
    // row.
    m_model->flush();
    first = std::max(first, 0);
    // An empty list makes last -1, so the loop does not run.
    last = std::min(last, m_model->count() - 1);
    int height = rowHeight();
    int width = m_view->header()->length();
    for (int row = first; row <= last; ++row)
        paintRow(painter, row, QRect(0, (row - first) * height, width, height), false);
}
