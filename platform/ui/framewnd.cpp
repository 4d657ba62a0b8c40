/*
 * Builds a frame window from resource tables and keeps the state of its commands in step with
 * their handlers. LoadFrame stores the resource id and creates the window; OnCreate then fills in
 * title, icon, menus and shortcuts and hooks the idle update. commandAction makes one QAction per
 * command id and keeps it in m_actions, so the places that show a command change together. A
 * triggered action sends WM_COMMAND to the frame; in the other direction, updateAction lets an
 * update handler set the action's enabled and checked state.
 */
#include "platform/ui/framewnd.h"

#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QThread>
#include <QToolBar>
#include <QCoreApplication>

namespace {

// An update request for one action: the handler's answer goes straight to the action.
class ActionCmdUI final : public CCmdUI {
public:
    explicit ActionCmdUI(QAction* action) : m_action(action) {}
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_action->setEnabled(on != FALSE);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        // Only a checkable action can show a check mark. It stays checkable afterwards, even for a
        // check of 0; any other value, such as 2, shows as checked.
        m_action->setCheckable(true);
        m_action->setChecked(check != 0);
    }

private:
    QAction* m_action;
};

} // namespace

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd()
{
    QObject::disconnect(m_idleHook);
}

const ui::MessageMap& CFrameWnd::messageMap()
{
    static const ui::MessageMap map(&CWnd::messageMap(), {
        ui::onMessage(WM_CREATE, &CFrameWnd::OnCreate),
        ui::onMessage(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUIMessage),
        ui::onMessage(WM_SETICON, &CFrameWnd::OnSetIcon),
        ui::onCommand(ID_VIEW_TOOLBAR, &CFrameWnd::OnViewToolBar),
        ui::onCommand(ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar),
        ui::onUpdateCommandUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu),
        ui::onUpdateCommandUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
    });
    return map;
}

QWidget* CFrameWnd::createWidget(QWidget* parent)
{
    auto* window = new QMainWindow(parent);
    window->resize(960, 600);
    return window;
}

void CFrameWnd::childWindowCreated(CWnd* child)
{
    // QMainWindow owns its central widget: a second child with this id would replace the first,
    // and Qt deletes the widget that was there.
    if (child->GetDlgCtrlID() == AFX_IDW_PANE_FIRST && mainWindow())
        mainWindow()->setCentralWidget(child->widget());
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

QMainWindow* CFrameWnd::mainWindow() const
{
    return qobject_cast<QMainWindow*>(widget());
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent)
{
    // Set before Create, because OnCreate runs during that call and reads it to find the title,
    // icon, menu and accelerators.
    m_resourceId = resourceId;
    RECT defaultPlace{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    // Create without WS_VISIBLE: the caller shows the frame once it is complete.
    if (!Create(style & ~WS_VISIBLE, defaultPlace, parent, 0))
        return FALSE;
    return TRUE;
}

LRESULT CFrameWnd::OnCreate(WPARAM, LPARAM)
{
    QMainWindow* window = mainWindow();
    // The string may hold several parts split by newlines, of which the title is the first:
    // "Editor\nText" gives "Editor".
    window->setWindowTitle(ui::loadString(m_resourceId).section(u'\n', 0, 0));
    QIcon icon = ui::loadIcon(m_resourceId);
    if (!icon.isNull())
        window->setWindowIcon(icon);
    if (const auto* menu = ui::findMenu(m_resourceId)) {
        for (const ui::MenuItem& top : *menu) {
            QMenu* popup = window->menuBar()->addMenu(top.text);
            buildMenu(popup, top.items);
        }
    }
    if (const auto* table = ui::findAccelerators(m_resourceId)) {
        for (const ui::Accelerator& accelerator : *table) {
            auto* shortcut = new QShortcut(accelerator.keys, window);
            UINT id = accelerator.id;
            // A high word of 1 marks an accelerator and 0 a menu command, as on the platform. The
            // shortcut sends WM_COMMAND itself, without going through the command's QAction.
            QObject::connect(shortcut, &QShortcut::activated, m_receiver.get(),
                             [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 1), 0); });
        }
    }
    // Idle: whenever the GUI thread's loop is about to wait for events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(window->thread())) {
        m_idleHook = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_receiver.get(), [this] {
            if (GetSafeHwnd())
                OnIdleUpdateCmdUI();
        });
    }
    return 0;
}

void CFrameWnd::buildMenu(QMenu* into, const std::vector<ui::MenuItem>& items)
{
    for (const ui::MenuItem& item : items) {
        if (item.isSeparator()) {
            into->addSeparator();
        } else if (!item.items.empty()) {
            buildMenu(into->addMenu(item.text), item.items);
        } else {
            // The action is shared, so setText renames the command wherever it is shown: a popup
            // built later with another text for the same id changes the menu bar's item too.
            QAction* action = commandAction(item.id);
            action->setText(item.text);
            into->addAction(action);
        }
    }
    // Each submenu gets its own connection through the recursive call, which is why updateMenu can
    // pass over entries that have a menu.
    QObject::connect(into, &QMenu::aboutToShow, m_receiver.get(), [this, into] { updateMenu(into); });
}

QMenu* CFrameWnd::TrackPopupMenu(UINT menuId, const QPoint& screenPos)
{
    const auto* items = ui::findMenu(menuId);
    if (!items || !widget())
        return nullptr;
    auto* menu = new QMenu(widget());
    // The menu goes when it closes, so a caller must not use the pointer past that. Its command
    // actions belong to the frame's window and stay in m_actions for the next use.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    buildMenu(menu, *items);
    menu->popup(screenPos);
    return menu;
}

QAction* CFrameWnd::commandAction(UINT id)
{
    if (QAction* existing = findCommandAction(id))
        return existing;
    auto* action = new QAction(widget());
    action->setStatusTip(ui::commandPrompt(id));
    QString tip = ui::commandToolTip(id);
    if (!tip.isEmpty())
        action->setToolTip(tip);
    action->setIconVisibleInMenu(false);
    // updateMenu and OnIdleUpdateCmdUI read the id back from here; an action without it would be
    // updated as command 0.
    action->setData(id);
    QObject::connect(action, &QAction::triggered, m_receiver.get(),
                     [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); });
    m_actions[id] = action;
    return action;
}

QAction* CFrameWnd::findCommandAction(UINT id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CFrameWnd::findMenu(const QString& title) const
{
    QMainWindow* window = mainWindow();
    if (!window)
        return nullptr;
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

void CFrameWnd::updateAction(UINT id, QAction* action, BOOL disableIfNoHandler)
{
    // state is gone when this returns, so an update handler must not keep a pointer to it.
    ActionCmdUI state(action);
    state.m_nID = id;
    state.DoUpdate(this, disableIfNoHandler);
}

void CFrameWnd::updateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        updateAction(action->data().toUInt(), action, TRUE);
    }
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (auto* bar = dynamic_cast<CToolBar*>(GetControlBar(AFX_IDW_TOOLBAR))) {
        if (QToolBar* toolBar = bar->toolBar()) {
            for (QAction* action : toolBar->actions()) {
                if (!action->isSeparator())
                    updateAction(action->data().toUInt(), action, TRUE);
            }
        }
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

LRESULT CFrameWnd::OnSetIcon(WPARAM, LPARAM lParam)
{
    auto icon = reinterpret_cast<HICON>(lParam);
    // lParam carries a pointer to the icon. The window takes its own copy, and null changes
    // nothing.
    if (icon && mainWindow())
        mainWindow()->setWindowIcon(*icon);
    return 0;
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (CWnd* child : childWindows()) {
        if (auto* bar = dynamic_cast<CControlBar*>(child); bar && bar->GetDlgCtrlID() == id)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL)
{
    if (bar)
        bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CFrameWnd::toggleBar(UINT id)
{
    // isHidden tells whether the bar itself was hidden, whatever the frame's state, so the toggle
    // also works before the frame is shown. A bar without a widget is asked to hide.
    if (CControlBar* bar = GetControlBar(id))
        ShowControlBar(bar, bar->widget() && bar->widget()->isHidden(), FALSE);
}

void CFrameWnd::OnViewToolBar()
{
    toggleBar(AFX_IDW_TOOLBAR);
}

void CFrameWnd::OnViewStatusBar()
{
    toggleBar(AFX_IDW_STATUS_BAR);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    // The command's id doubles as the bar's control id here, so this handler suits a bar whose id
    // equals that of its view command.
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        cmdUI->Enable(FALSE);
        return;
    }
    // Hidden while the frame itself is not shown: ask whether the bar would show.
    cmdUI->SetCheck(bar->widget() && !bar->widget()->isHidden() ? 1 : 0);
}

void CFrameWnd::OnHelpFinder()
{
    if (CWinApp* app = AfxGetApp())
        app->HtmlHelp(0, HH_DISPLAY_TOPIC);
}

void CFrameWnd::OnHelp()
{
    if (CWinApp* app = AfxGetApp())
        app->HtmlHelp(0, HH_HELP_CONTEXT);
}

void CFrameWnd::OnContextHelp()
{
    OnHelp();
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, ui::CmdHandlerInfo* info)
{
    // The frame's side comes first: the application is asked only when CWnd::OnCmdMsg does not
    // handle the command. With no application object the result is then FALSE.
    if (CWnd::OnCmdMsg(id, code, extra, info))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, info);
}

void CFrameWnd::PostNcDestroy()
{
    // The main window gone ends the program's event loop, as on the platform.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        // Cleared before the delete below, so the application is not left pointing at a dead
        // frame.
        app->m_pMainWnd = nullptr;
        QCoreApplication::quit();
    }
    // Must stay last, as no member may be touched after it. The frame therefore has to be made
    // with new, never on the stack.
    delete this;
}
