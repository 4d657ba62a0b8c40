#pragma once
// CWinApp: the application object and the last stop of command routing. One per process; its
// lifetime spans start-up to exit. The QApplication must exist before InitInstance.

#include "platform/ui/messagewindow.h"

#include <QString>

class CWnd;

using HICON = const class QIcon*;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
// [GUI thread] The controls need nothing registered here; FALSE when there is no QApplication.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

class CWinApp : public ui::MessageWindow {
public:
    CWinApp();
    ~CWinApp() override;

    // [GUI thread] Start-up; FALSE ends the program.
    virtual BOOL InitInstance();
    // [GUI thread] Runs the event loop until the main window is gone; gives the exit code.
    virtual int Run();
    virtual int ExitInstance();

    // [GUI thread] Help goes to the HTML user guide.
    void EnableHtmlHelp() { m_htmlHelp = true; }
    // The guide: share/<executable name>/help/index.html beside the program's bin folder.
    QString helpFilePath() const;
    // [GUI thread] Opens the help file in the user's browser.
    virtual void HtmlHelp(std::uintptr_t data, UINT command);

    // [GUI thread] The icon registered under id; null when none. Lives as long as the program.
    HICON LoadIcon(UINT id);

    CWnd* m_pMainWnd = nullptr;

    static const ui::MessageMap& messageMap();

protected:
    void OnAppExit();
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

private:
    bool m_htmlHelp = false;
};

// [GUI thread] The application object, null when there is none.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
