#pragma once
// CFrameWnd: a main window over QMainWindow. Each command is one QAction, shared by the menu, the
// toolbar and the accelerators, made from the menu table with its string (prompt, tooltip).
// Triggering it sends WM_COMMAND to the frame. Update handlers run when the event loop goes idle
// (toolbar commands) and before a menu opens (its commands); with no handler at all a command is
// disabled. Routing: the frame's message map, then the application's.

#include "platform/ui/afxres.h"
#include "platform/ui/controlbars.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

#include <QMetaObject>
#include <QString>

#include <QObject>

#include <map>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QPoint;

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // [GUI thread] Loads menu, accelerators, title and icon registered under resourceId and creates
    // the top-level window at the default place and size. FALSE when WM_CREATE gave -1.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr);

    QMainWindow* mainWindow() const;
    // [GUI thread] The action of a command (made on first use); its menu item and toolbar button.
    QAction* commandAction(UINT id);
    QAction* findCommandAction(UINT id) const;
    // [GUI thread] The top-level menu with that title ("&File"), null when none.
    QMenu* findMenu(const QString& title) const;

    // [GUI thread] Opens the popup menu registered under menuId at screenPos and returns at once;
    // its commands are the frame's, routed and updated as the menu bar's are. Gives the menu, which
    // deletes itself once closed; null when no such menu is registered.
    QMenu* TrackPopupMenu(UINT menuId, const QPoint& screenPos);

    // [GUI thread] The idle update: runs update handlers for every toolbar command.
    void OnIdleUpdateCmdUI();
    // [GUI thread] Runs the update handlers of a menu's commands, as before it opens.
    void updateMenu(QMenu* menu);
    // [GUI thread] Updates one action through the routing; disableIfNoHandler as the platform.
    void updateAction(UINT id, QAction* action, BOOL disableIfNoHandler);

    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;

    BOOL OnCmdMsg(UINT id, int code, void* extra, ui::CmdHandlerInfo* info) override;
    static const ui::MessageMap& messageMap();

protected:
    // The framework's frame creation (WM_CREATE): nothing can fail here; 0.
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetIcon(WPARAM wParam, LPARAM lParam);
    void OnViewToolBar();
    void OnViewStatusBar();
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    // Help contents, F1 and Shift+F1: the application's help.
    void OnHelpFinder();
    void OnHelp();
    void OnContextHelp();

    QWidget* createWidget(QWidget* parent) override;
    // The child with AFX_IDW_PANE_FIRST fills the space between the bars.
    void childWindowCreated(CWnd* child) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

private:
    void buildMenu(QMenu* into, const std::vector<ui::MenuItem>& items);
    void toggleBar(UINT id);

    std::map<UINT, QAction*> m_actions;
    // The receiving context of every connection whose handler uses this frame: it goes with the
    // frame, so a signal sent after PostNcDestroy (the window outlives it) reaches nothing.
    std::unique_ptr<QObject> m_receiver = std::make_unique<QObject>();
    UINT m_resourceId = 0;
    // The idle hook; cut when the frame object goes, as its window may outlive it for a while.
    QMetaObject::Connection m_idleHook;
};
