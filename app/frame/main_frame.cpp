/*
 * Builds the main window around the conversion view and ties it to the batch, the timer and the
 * stored geometry. OnCreate makes the view, toolbar and status bar in turn; showBatchAsAWhole then
 * links the batch to the status pane and title. Commands go to the view first and reach the
 * frame's own map only when the view declines them. Geometry is saved at closing only if
 * restoreWindowGeometry has run.
 */
#include "app/frame/main_frame.h"

#include "app/frame/batch_status.h"
#include "app/frame/window_geometry.h"
#include "platform/shell/desktop_notification.h"

#include "platform/ui/resources.h"
#include "resources/resource.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace {
// The order sets the pane numbers: the separator is pane 0 and the batch pane is pane 1, which
// showBatchAsAWhole writes to.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_BATCH};
} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // The pool holds a plain pointer to the listener, so it must be taken out before m_batchStatus
    // is destroyed.
    if (m_batchStatus)
        batch().RemoveListener(m_batchStatus.get());
}

// Needs the status bar and the final window title in place: the title read here is the one put
// back after each batch.
void CMainFrame::showBatchAsAWhole()
{
    BatchStatus::View view;
    view.showInPane = [this](const QString& text) { m_wndStatusBar.SetPaneText(1, text); };
    view.setTitle = [this](const QString& text) { SetWindowText(text); };
    view.windowActive = [this] { return widget() && widget()->window()->isActiveWindow(); };
    view.notify = [this](const QString& summary) { notifyDesktop(summary); };
    m_batchStatus = std::make_unique<BatchStatus>(m_wndView.m_list, GetWindowText(), std::move(view));
    batch().AddListener(m_batchStatus.get());
}

void CMainFrame::notifyDesktop(const QString& summary)
{
    // No bus or no service: nothing happens, and nothing is said.
    shell::sendDesktopNotification({QStringLiteral("Wavory"), QStringLiteral("wavory"), summary, QString()});
}

const ui::MessageMap& CMainFrame::messageMap()
{
    // Joins the three sections, kept in separate sources, into one map chained to CConvertFrame's.
    static const ui::MessageMap map(&CConvertFrame::messageMap(), {frameEntries(), dialogEntries(), listEntries()});
    return map;
}

ui::MessageMapSection CMainFrame::frameEntries()
{
    return {
        ui::onMessage(WM_CREATE, &CMainFrame::OnCreate),
        ui::onMessage(WM_SETFOCUS, &CMainFrame::OnSetFocus),
        ui::onMessage(WM_TIMER, &CMainFrame::OnTimer),
        ui::onCommand(ID_HELP_FINDER, &CMainFrame::OnHelpFinder),
        ui::onCommand(ID_HELP, &CMainFrame::OnHelp),
        ui::onCommand(ID_CONTEXT_HELP, &CMainFrame::OnContextHelp),
        ui::onCommand(ID_DEFAULT_HELP, &CMainFrame::OnHelpFinder),
    };
}

// Adjusts the style after the base class has filled it in. The frame's sunken edge is removed; the
// view gets a plain border in OnCreate instead.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CConvertFrame::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.classStyle = 0;
    return TRUE;
}

// Returning -1 from WM_CREATE makes the window's creation fail, so each part that cannot be made
// ends it here.
LRESULT CMainFrame::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CFrameWnd::OnCreate(wParam, lParam) == -1)
        return -1;
    if (!m_wndView.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               RECT{}, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;

    // The images are not looked at: a toolbar without pictures still works.
    QImage strip = ui::loadBitmap(IDB_TOOLBAR);
    // Images of 24 by 24 pixels, with room for 7 and growth by 7. Magenta, RGB(255, 0, 255), is
    // the colour the mask makes transparent.
    m_toolbarImages.Create(24, 24, ILC_COLORDDB | ILC_MASK, 7, 7);
    m_toolbarImages.Add(strip, RGB(255, 0, 255));
    // The toolbar is handed a pointer, so the image list is a member and not a local.
    m_wndToolBar.GetToolBarCtrl().SetImageList(&m_toolbarImages);

    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 2))
        return -1;

    // A double-click on a converted row opens the folder holding its output.
    m_wndView.m_list.watchDoubleClickedRow(widget(), [this](int row) {
        // Other rows ignore the double-click, as only the done state opens a folder.
        if (m_wndView.m_list.GetItemText(row, ColumnStats) == QStringView(item_state::kDone))
            openOutputFolder(row);
    });
    m_wndView.m_list.watchContextMenu(widget(), [this](int row, const QPoint& at) { showListMenu(row, at); });

    // Starts the wait for the advertisement; OnTimer stops it at the first tick.
    SetTimer(ADVERT_TIMER_ID, ADVERT_TIMER_PERIOD_MS, nullptr);
    return 0;
}

LRESULT CMainFrame::OnSetFocus(WPARAM, LPARAM)
{
    // The frame has nothing to type into, so the keyboard focus goes on to the view.
    m_wndView.SetFocus();
    return 0;
}

LRESULT CMainFrame::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam == ADVERT_TIMER_ID) {
        // Killed first, so it fires once even while the advertisement is open.
        KillTimer(ADVERT_TIMER_ID);
        showAdvertisement();
    }
    return 0;
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, ui::CmdHandlerInfo* info)
{
    // TRUE means handled and ends the search, so a command known to both the view and the frame
    // goes to the view.
    if (m_wndView.OnCmdMsg(id, code, extra, info))
        return TRUE;
    return CConvertFrame::OnCmdMsg(id, code, extra, info);
}

// Applies the stored position and column widths and returns whether the window was maximized. It
// does not maximize the window itself; that is left to the caller.
bool CMainFrame::restoreWindowGeometry()
{
    // Set before the early return, so that a first run with nothing stored still saves its
    // geometry at closing.
    m_keepsGeometry = true;
    QMainWindow* window = mainWindow();
    const std::optional<WindowGeometry> stored = ReadWindowGeometry();
    if (!window || !stored)
        return false;
    // Picks the screen by the window's centre. A stored window at x 2000, 800 wide, has its centre
    // at 2399; with a single screen 1920 wide, none is found there and the window's present screen
    // is used.
    const QScreen* screen = QGuiApplication::screenAt(stored->normal.center());
    if (!screen)
        screen = window->screen();
    window->setGeometry(FitOnScreen(stored->normal, screen ? screen->availableGeometry() : QRect()));
    CConvertList& list = m_wndView.m_list;
    // Stops at the shorter of the two: with 3 stored widths and 5 columns, the last 2 keep their
    // present width.
    const int columns = std::min<int>(list.GetHeaderCtrl()->GetItemCount(), static_cast<int>(stored->columnWidths.size()));
    for (int column = 0; column < columns; ++column)
        list.SetColumnWidth(column, stored->columnWidths[static_cast<std::size_t>(column)]);
    // A width stored by an older version may be too narrow for today's texts.
    m_wndView.fitStatsColumn();
    return stored->maximized;
}

void CMainFrame::saveWindowGeometry()
{
    const QMainWindow* window = mainWindow();
    if (!window)
        return;
    WindowGeometry geometry;
    geometry.maximized = window->isMaximized();
    // For a maximized window the size it would return to is stored; its present size would
    // otherwise become the normal one.
    geometry.normal = geometry.maximized ? window->normalGeometry() : window->geometry();
    CConvertList& list = m_wndView.m_list;
    for (int column = 0, count = list.GetHeaderCtrl()->GetItemCount(); column < count; ++column)
        geometry.columnWidths.push_back(list.GetColumnWidth(column));
    WriteWindowGeometry(geometry);
}

void CMainFrame::windowClosing()
{
    // A frame that never restored its geometry leaves the stored one untouched.
    if (m_keepsGeometry)
        saveWindowGeometry();
}
