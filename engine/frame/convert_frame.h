#pragma once
// CConvertFrame: the engine's part of the main frame. It holds the conversion list's window, the
// batch state and the folder-search state, and the handlers that run batches and add files. The
// application's CMainFrame derives from it and adds the bars, the timer and the dialogs.
//
// Its message map is put together from sections, each defined beside its handlers:
//   driverEntries()  engine/frame/driver_entries.cpp   Begin/Stop Convert, decode and encode messages
//   addingEntries()  engine/frame/adding_entries.cpp   Add File(s), Add Folder
// A new handler is one line in its section (ui::onCommand / ui::onMessage / ui::onUpdateCommandUI).

#include "engine/list/child_view.h"
#include "platform/ui/framewnd.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QThread>

#include <atomic>
#include <cstdint>

struct IAudioEncoder;

class CConvertFrame : public CFrameWnd {
public:
    CConvertFrame();
    ~CConvertFrame() override;

    // Folder search (adding files). GUI thread, except where FolderSearchThread's rules say.
    // The folder chosen by the last Add Folder (or the first folder of the last drop).
    QString m_folderToSearch;
    // The other folders of a drop, searched after m_folderToSearch in the same search.
    QStringList m_moreFoldersToSearch;
    // The running folder search, null when none; the search thread clears it as its last act.
    std::atomic<QThread*> m_searchThread{nullptr};
    // Set when the window is closed during a search: the search stops at its next folder or row and
    // adds no more rows. Read by the search thread.
    std::atomic_bool m_stopSearch{false};
    // Files and folders the running search left out for their path length; written by the search.
    std::atomic_int m_searchPathsTooLong{0};

    // Batch state (conversion driver). GUI thread only, except as the encode worker's rules say.
    // The decode graph joins here as `DecodeGraph m_graph;` once decode/ has landed: created in the
    // constructor (a graph manager that cannot be created must not stop start-up: every row then
    // ends "failed"), emptied with Clear and released in the destructor.
    IAudioEncoder* m_encoder = nullptr;
    QString m_wavPath;
    std::int32_t m_currentItem = 0;
    std::uint32_t m_bytesCopied = 0;
    bool m_converting = false;
    bool m_stopRequested = false;

    // The client window; it holds the conversion list.
    CChildView m_wndView;

    // [GUI thread] The commands that change the list or start a batch: only while neither a batch
    // nor a folder search runs.
    void OnUpdateBatchCommand(CCmdUI* cmdUI);
    // [GUI thread] Stop Convert: exactly while a batch runs.
    void OnUpdateStopConvert(CCmdUI* cmdUI);

    // [GUI thread] Add File(s): the open-file dialog, then a row for each file chosen.
    void OnAddFiles();
    // [GUI thread] Add Folder: the folder browser, then a folder search on its own thread.
    void OnAddFolder();
    // [search thread] Searches m_folderToSearch (and m_moreFoldersToSearch) and, once the whole tree
    // is searched, has a row appended for every file found; clears m_searchThread as its last act. 0.
    static UINT FolderSearchThread(CConvertFrame* frame);
    // [GUI thread] WM_ADD_FOUND_FILES: appends rows of the search's result for up to a frame's time,
    // so the event loop keeps turning between the search thread's messages.
    LRESULT OnAddFoundFiles(WPARAM wParam, LPARAM lParam);
    // [GUI thread] Closing while a search runs stops it and closes once its thread has ended; the
    // GUI thread does not wait for it.
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);

    static const ui::MessageMap& messageMap();

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    // Makes the client window a drop target for files and folders.
    void childWindowCreated(CWnd* child) override;

    // [GUI thread] Starts FolderSearchThread on folders (not empty; no search may run). Its count of
    // paths left out starts at alreadyLeftOut.
    void startFolderSearch(const QStringList& folders, int alreadyLeftOut = 0);
    // [GUI thread] After the search thread has ended: its count in the status bar, a deferred close.
    void folderSearchEnded();
    // [GUI thread] Adds a row for each path at once (Add File(s), dropped files); gives the number of
    // paths left out for being too long.
    int addFileRows(const QStringList& paths);
    // [GUI thread] The status bar's message pane says how many paths were left out (if any).
    void showPathsLeftOut(int count);
    // [GUI thread] Whether Add File(s) is enabled now, by its update handler.
    bool isAddingEnabled();
    // [GUI thread] Files and folders dropped onto the list; refused while adding is disabled.
    bool acceptsDrop() { return isAddingEnabled(); }
    void dropItems(const QList<QUrl>& urls);
    friend class ListDropTarget;

    static ui::MessageMapSection driverEntries();
    static ui::MessageMapSection addingEntries();

private:
    bool m_closeWhenSearchEnds = false;
    QObject* m_dropTarget = nullptr;
};
