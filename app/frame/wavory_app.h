#pragma once
// CWavoryApp: start-up and the application's own commands (About).

#include "platform/ui/winapp.h"

#include <QStringList>

class CWavoryApp : public CWinApp {
public:
    CWavoryApp();

    // [GUI thread] Start-up in order: common controls, the framework, the registry's notices as
    // message boxes (app/frame/registry_notice.h), COM for this thread (a failure
    // shows the OLE message and ends start-up), the main frame (a frame that cannot be created ends
    // start-up with a message on standard error), its icon, then it is shown.
    // The paths named on the command line then join the list (CConvertFrame::addNamedPaths).
    BOOL InitInstance() override;
    int ExitInstance() override;
    // [GUI thread] Opens the user guide that ships with the program (share/wavory/help/index.html)
    // through the shell, so a test can see where it goes.
    void HtmlHelp(std::uintptr_t data, UINT command) override;

    // Files and folders to add once the window is shown: the program's arguments.
    QStringList m_pathsToAdd;

    static const ui::MessageMap& messageMap();

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    // The About command's row (app/frame/dialog_entries.cpp).
    static ui::MessageMapSection aboutEntries();
    void OnAppAbout();

private:
    bool m_comInitialized = false;
};
