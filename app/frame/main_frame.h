#pragma once
// CMainFrame: Wavory's main window. Menu, toolbar and status bar from resource 128, the client
// window with the conversion list, the one-shot advertisement timer, and command routing through
// the view, then the frame, then the application.
//
// Its own message map is made of two sections:
//   frameEntries()   app/frame/main_frame.cpp     creation, focus, timer, help
//   dialogEntries()  app/frame/dialog_entries.cpp  Options, Set Stats, Select All, Clear, web pages
// The engine's handlers (batch, adding files) come from CConvertFrame's table.

#include "app/convert/convert_frame.h"
#include "platform/ui/controlbars.h"
#include "platform/ui/imagelist.h"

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

    static ui::MessageMapSection frameEntries();
    static ui::MessageMapSection dialogEntries();
};
