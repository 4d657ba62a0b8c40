#pragma once
// CConvertFrame: the engine's part of the main frame. It holds the conversion list's window, the
// batch state and the folder-search state, and the handlers that run batches and add files. The
// application's CMainFrame derives from it and adds the bars, the timer and the dialogs.
//
// Its message map is put together from sections, each defined beside its handlers:
//   driverEntries()  engine/frame/driver_entries.cpp   Begin/Stop Convert, decode and encode messages
//   addingEntries()  engine/frame/adding_entries.cpp   Add File(s), Add Folder
// A new handler is one line in its section (ui::onCommand / ui::onMessage / ui::onUpdateCommandUI).

#include "decode/decode_graph.h"
#include "engine/driver/encode_worker.h"
#include "engine/list/child_view.h"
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
    // Folders the running search could not read; written by the search.
    std::atomic_int m_searchFoldersUnreadable{0};

    // Batch state (conversion driver). GUI thread only; the encode worker gets its own copy of what
    // it needs (EncodeJob) and never touches these.
    // The decode graph: created with the frame (a graph manager that cannot be created does not stop
    // start-up: every row then ends "failed"), empty between rows, emptied and released at the end.
    DecodeGraph m_graph;
    // The encoder found for the row, until StartEncode hands its reference to the worker.
    IAudioEncoder* m_encoder = nullptr;
    QString m_wavPath;
    // The source of row m_currentItem, whose tags go into its output.
    QString m_sourcePath;
    // The row's output is named from this path ("/out/song.flac"), not from a numbered WAV's name.
    QString m_outputBase;
    // The length the row's source states (ms), -1 when it states none; set as its decode ends.
    long long m_statedLengthMs = -1;
    // Set when the row's decode gave less than its source states: the row fails, keeping its files.
    QString m_shortReason;
    std::int32_t m_currentItem = 0;
    std::uint32_t m_bytesCopied = 0;
    bool m_converting = false;
    bool m_stopRequested = false;
    // Beyond the fields above: m_wavPath was written by this batch (only then may it be deleted);
    // row m_currentItem is being decoded; the batch's number, stamped on the worker's end message,
    // so the end of a worker of a stopped batch changes nothing.
    bool m_wavIsOurs = false;
    bool m_decoding = false;
    std::uint32_t m_batchGeneration = 0;
    // The running encode worker's job and thread; null and empty once its end has arrived.
    std::shared_ptr<EncodeJob> m_encodeJob;
    std::thread m_encodeThread;
    // The window closes once the running encode worker has ended.
    bool m_closeWhenWorkerEnds = false;
    // The user agreed to stop the running work and quit; the close that follows asks no more.
    bool m_closeConfirmed = false;

    // The client window; it holds the conversion list.
    CChildView m_wndView;

    // [GUI thread] The commands that change the list or start a batch: only while neither a batch,
    // nor the encode worker of a stopped batch, nor a folder search runs.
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

    // The conversion driver (engine/frame/conversion_driver.cpp, engine/frame/encode_stage.cpp).
    // [GUI thread] Begin Convert: walks the list from its first row.
    void OnBeginConvert();
    // [GUI thread] Stop Convert: stops the decode and removes its partial WAV; the row in progress
    // and the later rows still to convert read "cancel". A running encode worker completes its file:
    // its row ends when the worker does, as it would have without the stop ("done!" and the delete
    // rule, or "failed"), and the status bar says the file is being finished until then.
    void OnStopConvert();
    // [GUI thread] Examines rows from m_currentItem on until the work of one row has started or the
    // list has ended; rows passed over, failed or cancelled cost no stack depth.
    void ConvertNext();
    // [GUI thread] Starts the encode stage of row m_currentItem (WAV m_wavPath) with the encoder of
    // that display name. False when it is not installed; nothing has started then.
    bool StartEncode(const std::u16string& encoderName);
    // [GUI thread] Row m_currentItem has no encoder: starts the worker on the tag step alone for its
    // WAV file m_wavPath (written by this batch). False when no thread could start.
    bool StartTagWav();
    // [GUI thread] Starts the worker on job for row m_currentItem, showing state (if any) in the row.
    // False when no thread could start; the job then goes with the call.
    bool StartWorker(std::shared_ptr<EncodeJob> job, QStringView state);
    // [GUI thread] Message handlers; each returns 0.
    LRESULT OnDecodeEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnDecodeProgress(WPARAM wParam, LPARAM lParam);
    // lParam: the worker's progress text (a const QString*).
    LRESULT OnEncodeProgress(WPARAM wParam, LPARAM lParam);
    // wParam: the worker's EncodeOutcome; lParam: the batch it belongs to. Ends the worker's row
    // (whichever batch it belongs to) and goes on with the batch if it still runs.
    LRESULT OnEncodeDone(WPARAM wParam, LPARAM lParam);
    // [GUI thread] Part of closing the window: stops a running batch as Stop Convert does and tells
    // a running encode worker to stop at its next block (it removes its partial output; its row
    // reads "cancel" and the delete rule removes the batch's WAV of it). False while that worker
    // still runs; its end then posts WM_CLOSE once more.
    bool StopBatchForClose();
    // [GUI thread] WM_CLOSE: while a batch, the worker of a stopped batch or a folder search runs,
    // asks first (ConfirmStopForClose); on yes the batch stops (StopBatchForClose) and the search
    // stops, and the window closes once the encode worker and the search thread have ended. The
    // GUI thread never waits for either.
    LRESULT OnClose(WPARAM wParam, LPARAM lParam);

    // [GUI thread] Ends a row: keeps reason beside its state, then writes the state. The reason is
    // the row's tip, shows in the status bar when the row is selected, ends wavory-convert's line,
    // and goes to the "wavory.rows" log category. A failed row's reason says why; a row that ended
    // otherwise may keep a note (an empty reason clears an earlier one). Written before the state,
    // so whoever watches the state text finds the reason already there.
    void EndRow(int row, QStringView state, const QString& reason = {});
    // [any thread] The reason kept beside a row's state; empty when none (or no such row).
    QString RowReason(int row) const;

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
    void showPathsLeftOut(int count, int unreadable = 0);
    // [GUI thread] Whether Add File(s) is enabled now, by its update handler.
    bool isAddingEnabled();
    // [GUI thread] Files and folders dropped onto the list; refused while adding is disabled.
    bool acceptsDrop() { return isAddingEnabled(); }
    void dropItems(const QList<QUrl>& urls);
    friend class ListDropTarget;

    // [GUI thread] Starts the work of row i (state "convert" or "cancel"): its decode, or its encode
    // when its source already is its WAV file. False when the row ended at once ("failed", "skip").
    bool StartRow(int row);
    // [GUI thread] Ends row m_currentItem with text and its reason (EndRow), and goes on with the
    // next row.
    void FinishRow(QStringView state, const QString& reason = {});
    // [GUI thread] The end of an encode worker: the truth of its row (state, reason, delete rule).
    void EndEncodedRow(const EncodeJob& job, EncodeOutcome outcome);
    // [GUI thread] Whether a batch, the worker of a stopped batch, or a folder search runs.
    bool isWorkRunning() const;
    // [GUI thread] The status bar's message pane shows text (empty: its idle text again).
    void showStatusMessage(const QString& text);
    // [GUI thread] The current row of the list changed: its reason (if any) in the status bar.
    void showRowReason(int row);
    // [GUI thread] Asked by WM_CLOSE while work runs: "A conversion is running. Stop it and quit?"
    // Yes / No. True to stop and quit. A frame with nobody to ask (wavory-convert) answers yes.
    virtual bool ConfirmStopForClose();
    // [GUI thread] Writes a state text into a row.
    void SetRowState(int row, QStringView state);
    // [GUI thread] A frame destroyed without being closed: the decode stops and its partial WAV goes;
    // a running encode worker is told to stop and left to end by itself.
    void AbandonBatch();

    // The settings the driver reads, each at the moment it is needed (never cached, so a change in
    // the Options dialog applies from the next row or stage on). The application keeps the settings
    // store, so it answers these.
    // [GUI thread] The folder the output of a source in sourceFolder goes into.
    virtual QString OutputFolderFor(const QString& sourceFolder) const = 0;
    // [GUI thread] The display name of the encoder to use; nothing means no encoding.
    virtual std::optional<std::u16string> ChosenEncoder() const = 0;
    // [GUI thread] Whether a WAV file the batch wrote goes once its encode has succeeded.
    virtual bool DeleteWavAfterEncode() const = 0;
    // [GUI thread] Whether the source's tags and cover art are copied into each output.
    virtual bool CopyTagsIntoOutput() const = 0;

    static ui::MessageMapSection driverEntries();
    static ui::MessageMapSection addingEntries();

private:
    bool m_closeWhenSearchEnds = false;
    // The status bar's message that the frame put there itself, so it can take it away again.
    QString m_statusShown;
    QObject* m_dropTarget = nullptr;
};
