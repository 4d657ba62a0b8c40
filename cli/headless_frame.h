#pragma once
// Wavory's main frame, run without a window on screen: the same list, driver, folder search and
// settings, with the start-up advertisement left out. The session drives it through the commands
// and adding functions the window's own menu and drops use.

#include "app/frame/main_frame.h"

#include <functional>

class CHeadlessFrame : public CMainFrame {
public:
    // [GUI thread] Rows for files at once, as Add File(s) adds them (paths too long are left out).
    void addFiles(const QStringList& paths) { addFileRows(paths); }
    // [GUI thread] A folder search, as Add Folder starts it; the rows come when it has ended
    // (m_searchThread null again). No search may run.
    void searchFolders(const QStringList& folders) { startFolderSearch(folders); }

    // [GUI thread] Called once as the frame is destroyed, before any of its parts goes.
    std::function<void()> onDestroyed;

    ~CHeadlessFrame() override;

protected:
    void showAdvertisement() override {}
    // An interrupt stops the run without asking, with the same cleanup as the window's close.
    bool ConfirmStopForClose() override { return true; }
};
