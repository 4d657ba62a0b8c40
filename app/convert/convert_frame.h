#pragma once
// CConvertFrame: the converting part of the main frame. It holds the conversion list's window, the
// batch pool that runs over it and the folder-search state, and the handlers that run batches
// and add files. The application's CMainFrame derives from it and adds the bars, the timer and the
// dialogs.
//
// Its message map is put together from sections, each defined beside its handlers:
//   driverEntries()  app/convert/driver_entries.cpp   Begin/Stop Convert, passed on to the batch pool
//   addingEntries()  app/convert/adding_entries.cpp   Add File(s), Add Folder
// A new handler is one line in its section (ui::onCommand / ui::onMessage / ui::onUpdateCommandUI).

#include "app/list/child_view.h"
#include "engine/batch/batch_pool.h"
#include "engine/batch/stored_batch_settings.h"
#include "platform/ui/framewnd.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class CConvertFrame : public CFrameWnd, private BatchListener {
public:
    CConvertFrame();
    ~CConvertFrame() override;

    // Folder search (adding files). GUI thread, except where FolderSearchThread's rules say.
    // The folder chosen by the last Add Folder (or the first folder of the last drop).
    QString m_folderToSearch;
    // The other folders of a drop, searched after m_folderToSearch in the same search.
    QStringList m_moreFoldersToSearch;
    // Where the batch writes the files of each folder searched, as the settings said when the search
    // began (the search leaves the batch's own outputs out).
    QStringList m_searchOutputFolders;
    // The running folder search, null when none; owned by the frame. Cleared once its thread has
    // ended and its count is shown (folderSearchEnded).
    std::atomic<QThread*> m_searchThread{nullptr};
    // Set when the window is closed during a search: the search stops at its next folder or row and
    // adds no more rows. Read by the search thread.
    std::atomic_bool m_stopSearch{false};
    // Files and folders the running search left out for their path length; written by the search.
    std::atomic_int m_searchPathsTooLong{0};
    // Folders the running search could not read; written by the search.
    std::atomic_int m_searchFoldersUnreadable{0};
    // The user agreed to stop the running work and quit; the close that follows asks no more.
    bool m_closeConfirmed = false;

    // The client window; it holds the conversion list.
    CChildView m_wndView;

    // [GUI thread] The batch that runs over the list, with the stored settings.
    BatchPool& batch() { return m_batch; }
    const BatchPool& batch() const { return m_batch; }

    // [GUI thread] The commands that change the list or start a batch: only while neither a batch,
    // nor the encode worker of a stopped batch, nor a folder search runs.
    void OnUpdateBatchCommand(CCmdUI* cmdUI);
    // [GUI thread] Stop Convert: exactly while a batch runs.
    void OnUpdateStopConvert(CCmdUI* cmdUI);

    // [GUI thread] Edit > Remove (Delete; also for a row's menu): removes the selected rows, except
    // those being converted; also during a batch, which then neither converts them nor lets late
    // news of them change another row.
    void OnRemoveRows();
    // [GUI thread] Edit > Clear Finished: removes the rows that read "done!" or "skip".
    void OnClearFinished();
    // [GUI thread] Remove: while a row is selected.
    void OnUpdateRemoveRows(CCmdUI* cmdUI);

    // [GUI thread] Add File(s): the open-file dialog, then a row for each file chosen.
    void OnAddFiles();
    // [GUI thread] Add Folder: the folder browser, then a folder search on its own thread.
    void OnAddFolder();
    // [search thread] Searches m_folderToSearch (and m_moreFoldersToSearch) and, once the whole tree
    // is searched, makes the rows of the files found (reading sheets and images) a slice at a time
    // and has each slice appended, in order. 0.
    static UINT FolderSearchThread(CConvertFrame* frame);
    // [GUI thread] WM_ADD_FOUND_FILES: appends rows the search thread made (reading no file here) for
    // up to a frame's time, so the event loop keeps turning between the search thread's messages.
    LRESULT OnAddFoundFiles(WPARAM wParam, LPARAM lParam);

    // The batch's commands, passed on to the batch pool (engine/batch/batch_pool.h), which says
    // what each does; the pool's engines have message windows of their own.
    // [GUI thread] Begin Convert: the list from its first row, "FilesAtOnce" rows at a time.
    void OnBeginConvert();
    // [GUI thread] Stop Convert; the status bar says so while a stopped batch's encode is finished.
    void OnStopConvert();
    // [GUI thread] WM_CLOSE: while a batch, the worker of a stopped batch or a folder search runs,
    // asks first (ConfirmStopForClose); on yes the batch stops (BatchPool::StopForClose) and the search
    // stops, and the window closes once the encode worker and the search thread have ended. The
    // GUI thread never waits for either.
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);

    // [any thread] The reason kept beside a row's state; empty when none (or no such row).
    QString RowReason(int row) const;
    // [GUI thread] The output file the row's last batch wrote as it ended "done!" (the "Output"
    // column names it); empty when none.
    QString RowOutputFile(int row) const;
    // [GUI thread] Paths named to the program (its command line): files join the list as Add
    // File(s) adds them, folders are searched as Add Folder searches one.
    void addNamedPaths(const QStringList& paths);

    static const ui::MessageMap& messageMap();

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    // Makes the client window a drop target for files and folders.
    void childWindowCreated(CWnd* child) override;

    // [GUI thread] Starts FolderSearchThread on folders (not empty; no search may run). Its count of
    // paths left out starts at alreadyLeftOut.
    void startFolderSearch(const QStringList& folders, int alreadyLeftOut = 0);
    // [GUI thread] After the search thread has ended: the search is over (the thread object goes
    // later), its count in the status bar, a deferred close.
    void folderSearchEnded();
    // [GUI thread] Adds a row for each path at once (Add File(s), dropped files); gives the number of
    // paths left out for being too long.
    int addFileRows(const QStringList& paths);
    // [GUI thread] Appends the rows of one file: its tracks for a CUE sheet or an image holding one,
    // else the file itself.
    void addRowsOf(const QString& path, const QString& addedFolder = {});
    // [GUI thread] The status bar's message pane says how many paths were left out (if any).
    void showPathsLeftOut(int count, int unreadable = 0);
    // [GUI thread] Whether Add File(s) is enabled now, by its update handler.
    bool isAddingEnabled();
    // [GUI thread] Files and folders dropped onto the list; refused while adding is disabled.
    bool acceptsDrop() { return isAddingEnabled(); }
    void dropItems(const QList<QUrl>& urls);
    friend class ListDropTarget;

    // [GUI thread] Whether a batch, the worker of a stopped batch, or a folder search runs.
    bool isWorkRunning() const;
    // [GUI thread] The status bar's message pane shows text (empty: its idle text again).
    void showStatusMessage(const QString& text);
    // [GUI thread] The current row of the list changed: its reason (if any) in the status bar.
    void showRowReason(int row);
    // [GUI thread] Removes the rows (ascending) the test lets go, except those being converted.
    template <typename Test> void removeRowsWhere(Test test);
    // [GUI thread] The window is about to close (nothing runs any more): the last look at it.
    virtual void windowClosing() { }
    // [GUI thread] Asked by WM_CLOSE while work runs: "A conversion is running. Stop it and quit?"
    // Yes / No. True to stop and quit.
    virtual bool ConfirmStopForClose();

    static ui::MessageMapSection driverEntries();
    static ui::MessageMapSection addingEntries();

private:
    // The list as the batch sees it.
    class ListRows final : public BatchRows {
    public:
        explicit ListRows(CConvertList& list) : m_list(list) { }
        int rowCount() const override;
        QString rowFolder(int row) const override;
        QString rowFileName(int row) const override;
        int rowTrack(int row) const override;
        QString rowState(int row) const override;
        void setRowState(int row, QStringView state) override;
        void setRowReason(int row, const QString& reason) override;
        QString addedFolderOf(int row) const override;
        RowKey rowKey(int row) const override;
        int rowOfKey(RowKey key) const override;

    private:
        CConvertList& m_list;
        // Where each key asked for was last seen (the rows a batch addresses).
        mutable std::unordered_map<RowKey, int> m_lastRows;
    };

    // BatchListener: the status bar while a stopped batch's worker finishes, a deferred close, the
    // output each row ended with.
    void rowEnded(const RowEnd& end) override;
    void finishingEncode() override;
    void batchEnded() override;

    ListRows m_rows{m_wndView.m_list};
    StoredBatchSettings m_settings;
    BatchPool m_batch{m_rows, m_settings};
    // The window closes once the running encode worker has ended.
    bool m_closeWhenWorkerEnds = false;
    // The status bar says the stopped batch's encode is being finished.
    bool m_finishingShown = false;
    bool m_closeWhenSearchEnds = false;
    // The status bar's message that the frame put there itself, so it can take it away again.
    QString m_statusShown;
    QObject* m_dropTarget = nullptr;
};
