#pragma once
// CMainFrame: Wavory's main window. Menu, toolbar and status bar from resource 128, the client
// window with the conversion list, the one-shot advertisement timer, and command routing through
// the view, then the frame, then the application.
//
// Its own message map is made of two sections:
//   frameEntries()   app/frame/main_frame.cpp     creation, focus, timer, help
//   dialogEntries()  app/frame/dialog_entries.cpp  Options, Set Stats, Select All, Clear, web pages
//   listEntries()    app/frame/list_commands.cpp   the list's right-click menu: Remove, Open Folder
// The engine's handlers (batch, adding files) come from CConvertFrame's table.

#include "app/convert/convert_frame.h"
#include "platform/ui/controlbars.h"
#include "platform/ui/imagelist.h"

#include <memory>

class BatchStatus;

inline constexpr UINT ADVERT_TIMER_ID = 1024;
inline constexpr UINT ADVERT_TIMER_PERIOD_MS = 2000;

class CMainFrame : public CConvertFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    // The toolbar's 24 x 24 images.
    CImageList m_toolbarImages;

    // [GUI thread, the window created] From now on the batch as a whole shows in the status bar's
    // batch pane and the title, and its end as a desktop notification while the window is not
    // active (the program's window; a frame without one on screen leaves this out).
    void showBatchAsAWhole();
    // [GUI thread, the window created, before it is shown] Puts the window and the list's columns
    // where they were at the last close (a size larger than the screen fitted onto it); gives
    // whether the window was maximized then.
    bool restoreWindowGeometry();
    // [GUI thread] Stores the window's place, size, maximized state and column widths.
    void saveWindowGeometry();

    BOOL OnCmdMsg(UINT id, int code, void* extra, ui::CmdHandlerInfo* info) override;
    static const ui::MessageMap& messageMap();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM wParam, LPARAM lParam);
    // [GUI thread] Shows the start-up advertisement modally; the dialogs bring it.
    virtual void showAdvertisement();

    // The small commands and dialogs (app/frame/dialog_entries.cpp).
    void OnOptions();
    void OnSetStats();
    void OnSelectAll();
    void OnClear();
    void OnVisitMaker();
    void OnVisitSecondSite();
    void OnFindUpdates();
    // Open Output Folder: the folder that holds the selected row's output, else the output folder
    // setting (app/frame/output_folder_command.cpp).
    void OnOpenOutputFolder();
    // [GUI thread] Opens the folder of row's output (row -1: the output folder setting) in the
    // desktop's file manager; a message box says why when there is none or nothing opens it.
    void openOutputFolder(int row);

    // The list's right-click menu (app/frame/list_commands.cpp).
    // [GUI thread] Opens it for row (-1: below the rows) at screenPos.
    void showListMenu(int row, const QPoint& screenPos);
    // Open Folder: the folder holding the output of the row the menu was opened on; enabled only
    // for a row that wrote one.
    void OnOpenRowFolder();
    void OnUpdateOpenRowFolder(CCmdUI* cmdUI);

    // The window's place is stored as it closes (the program's window only).
    void windowClosing() override;
    // [GUI thread] Sends a batch's summary as a desktop notification; tests replace it.
    virtual void notifyDesktop(const QString& summary);

    static ui::MessageMapSection frameEntries();
    static ui::MessageMapSection dialogEntries();
    static ui::MessageMapSection listEntries();

private:
    std::unique_ptr<BatchStatus> m_batchStatus;
    bool m_keepsGeometry = false;
    // The row the list's menu was last opened on; -1 for none.
    int m_menuRow = -1;
};
