/*
 * Builds Qt widgets from dialog template items and gives them the platform's window, button and
 * combo box calls. createDialogControl picks a maker by control class, then stamps the item's id
 * and style on the widget as dynamic properties, sizes it and sets its focus policy. The lookup
 * functions and the wrapper classes read those properties back later, so the widget itself carries
 * its template data and no separate table is needed. The wrappers cast their widget on every call,
 * and a missing or unsuitable one yields a neutral result such as CB_ERR, FALSE or empty text.
 */
#include "platform/ui/dialog_controls.h"

#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

namespace {

constexpr const char* kIdProperty = "wavory_ctrl_id";
constexpr const char* kStyleProperty = "wavory_ctrl_style";

QWidget* makeButton(const ui::DialogItem& item, QWidget* parent)
{
    // The button kind is a number held in the masked bits, not a set of flags, so it must be
    // compared whole after masking.
    switch (item.style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX:
        return new QCheckBox(item.text, parent);
    case BS_AUTORADIOBUTTON: {
        // The dialog keeps its groups exclusive itself, by the template's WS_GROUP marks.
        auto* radio = new QRadioButton(item.text, parent);
        radio->setAutoExclusive(false);
        return radio;
    }
    case BS_GROUPBOX:
        return new QGroupBox(item.text, parent);
    default: {
        auto* button = new QPushButton(item.text, parent);
        // The default mark also matters to the dialog window: its Enter handling looks for a
        // visible, enabled default button before falling back to IDOK.
        button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        return button;
    }
    }
}

QWidget* makeStatic(const ui::DialogItem& item, QWidget* parent)
{
    auto* label = new QLabel(parent);
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        // An icon's item carries its resource number as decimal text; text that is no number
        // converts to 0.
        const QIcon icon = ui::loadIcon(item.text.toUInt());
        label->setPixmap(icon.pixmap(32, 32));
        return label;
    }
    // With SS_NOPREFIX "&" shows as it stands; otherwise it marks an access key, which the dialog
    // shows once it knows the control the key leads to.
    label->setText(item.text);
    // Plain text keeps Qt from guessing that a caption containing tags is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget* makeEdit(const ui::DialogItem& item, QWidget* parent)
{
    auto* edit = new QLineEdit(item.text, parent);
    edit->setFrame((item.style & WS_BORDER) != 0);
    return edit;
}

QWidget* makeComboBox(const ui::DialogItem& item, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    return combo;
}

} // namespace

namespace ui {

QWidget* createDialogControl(const DialogItem& item, const QRect& pixels, QWidget* parent)
{
    QWidget* widget = nullptr;
    switch (item.controlClass) {
    case ControlClass::Button:
        widget = makeButton(item, parent);
        break;
    case ControlClass::Edit:
        widget = makeEdit(item, parent);
        break;
    case ControlClass::Static:
        widget = makeStatic(item, parent);
        break;
    case ControlClass::ComboBox:
        widget = makeComboBox(item, parent);
        break;
    }
    widget->setProperty(kIdProperty, item.id);
    widget->setProperty(kStyleProperty, QVariant::fromValue(item.style));

    QRect rect = pixels;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A drop-down list's height in the template is that of the open list.
        const int closedHeight = combo->sizeHint().height();
        const int itemHeight = combo->fontMetrics().height() + 2;
        // With 100 pixels in the template, a closed height of 24 and entries of 16, (100 - 24) /
        // 16 gives 4 visible entries. A template height at or below the closed height would give
        // zero or less, hence the floor of 1.
        combo->setMaxVisibleItems(std::max(1, (pixels.height() - closedHeight) / std::max(1, itemHeight)));
        rect.setHeight(closedHeight);
    }
    widget->setGeometry(rect);

    const bool focusable = item.controlClass != ControlClass::Static
                           && !(item.controlClass == ControlClass::Button && (item.style & BS_TYPEMASK) == BS_GROUPBOX);
    // Labels and group boxes never take the focus. Other controls take it by click, and by Tab as
    // well only with WS_TABSTOP.
    if (!focusable)
        widget->setFocusPolicy(Qt::NoFocus);
    else
        widget->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setEnabled(!(item.style & WS_DISABLED));
    return widget;
}

QWidget* findDialogControl(const QWidget* dialog, int id)
{
    // IDC_STATIC is also what dialogControlId reports for a widget without an id, so searching for
    // it would match unrelated children.
    if (!dialog || id == IDC_STATIC)
        return nullptr;
    // Direct children are all tried before any container is entered, so a control placed on the
    // dialog itself wins over one with the same id on a page.
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (dialogControlId(child) == id)
            return child;
    }
    // A dialog's pages hold controls too; a window it owns (another dialog) holds its own.
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only widgets without an id of their own are entered, such as the tab widget and its page
        // holders; the inner widgets of a real control are not searched.
        if (child->isWindow() || dialogControlId(child) != IDC_STATIC)
            continue;
        if (QWidget* found = findDialogControl(child, id))
            return found;
    }
    return nullptr;
}

int dialogControlId(const QWidget* widget)
{
    const QVariant id = widget ? widget->property(kIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : IDC_STATIC;
}

DWORD dialogControlStyle(const QWidget* widget)
{
    const QVariant style = widget ? widget->property(kStyleProperty) : QVariant();
    return style.isValid() ? style.value<DWORD>() : 0;
}

} // namespace ui

int CDialogItem::GetDlgCtrlID() const { return ui::dialogControlId(m_widget); }

BOOL CDialogItem::EnableWindow(BOOL enable)
{
    if (!m_widget)
        return FALSE;
    // The platform gives whether the window was disabled before.
    const BOOL wasDisabled = !m_widget->isEnabled();
    // The earlier state has to be read before this call. Qt also reports a widget as disabled
    // while one of its parents is, so that counts as disabled too.
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CDialogItem::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

void CDialogItem::SetWindowText(const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data()))
        edit->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(m_widget.data()))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(m_widget.data()))
        box->setTitle(text);
    else if (m_widget)
        m_widget->setWindowTitle(text);
}

QString CDialogItem::GetWindowText() const
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget.data()))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(m_widget.data()))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(m_widget.data()))
        return box->title();
    // Gives the selected entry's text, empty when nothing is selected.
    if (auto* combo = qobject_cast<QComboBox*>(m_widget.data()))
        return combo->currentText();
    return m_widget ? m_widget->windowTitle() : QString();
}

int CButton::GetCheck() const
{
    auto* button = qobject_cast<QAbstractButton*>(m_widget.data());
    // The test groups as (button && checked), so a missing widget or one that is no button reads
    // as unchecked.
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    // Plain push buttons are not checkable and are left alone. Setting the state in code does not
    // emit clicked, so the dialog gets no WM_COMMAND from it.
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget.data()); button && button->isCheckable())
        button->setChecked(check == BST_CHECKED);
}

QComboBox* CComboBox::combo() const { return qobject_cast<QComboBox*>(m_widget.data()); }

int CComboBox::AddString(const QString& text)
{
    QComboBox* box = combo();
    if (!box)
        return CB_ERR;
    int index = box->count();
    // A sorted list places the entry after those that compare less or equal, ignoring case: adding
    // "beta" to "Alpha", "Gamma" gives index 1. Later entries move up by one, so indexes kept from
    // before may no longer fit.
    if (ui::dialogControlStyle(box) & CBS_SORT) {
        index = 0;
        while (index < box->count() && QString::compare(box->itemText(index), text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    // Must be noted before the insertion, which can itself change the selection.
    const bool hadSelection = box->currentIndex() >= 0;
    box->insertItem(index, text);
    // Qt selects the first entry of an empty list; the platform does not.
    if (!hadSelection)
        box->setCurrentIndex(-1);
    return index;
}

int CComboBox::GetCount() const { return combo() ? combo()->count() : 0; }

int CComboBox::GetCurSel() const { return combo() ? combo()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int index)
{
    QComboBox* box = combo();
    if (!box)
        return CB_ERR;
    // Any index outside the list, -1 included, clears the selection and gives CB_ERR, so that
    // result is also the normal one when clearing on purpose.
    if (index < 0 || index >= box->count()) {
        box->setCurrentIndex(-1);
        return CB_ERR;
    }
    box->setCurrentIndex(index);
    return index;
}

QString CComboBox::GetLBText(int index) const
{
    QComboBox* box = combo();
    return box && index >= 0 && index < box->count() ? box->itemText(index) : QString();
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* box = combo();
    if (!box || index < 0 || index >= box->count())
        return CB_ERR;
    box->setItemData(index, QVariant::fromValue(static_cast<qulonglong>(data)));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* box = combo();
    if (!box || index < 0 || index >= box->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    // An entry that was never given data reads as 0.
    return static_cast<DWORD_PTR>(box->itemData(index).toULongLong());
}

int CComboBox::SelectString(int start, const QString& prefix)
{
    QComboBox* box = combo();
    if (!box)
        return CB_ERR;
    const int count = box->count();
    // The search starts after start, wraps round and tries start itself last: with 3 entries and
    // start 1 the order is 2, 0, 1, and with start -1 it is 0, 1, 2. An empty list skips the loop,
    // so there is no division by zero.
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        if (box->itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            box->setCurrentIndex(index);
            return index;
        }
    }
    // Without a match the current selection stays as it was.
    return CB_ERR;
}

void CComboBox::ResetContent()
{
    if (QComboBox* box = combo())
        box->clear();
}
