#pragma once
// BatchDriver: converts one row at a time, the one it is given. It decodes the row's source into a
// WAV file of its own (DecodeGraph), hands the WAV to an encode worker when an encoder is chosen,
// and ends the row with its state and reason. Walking a list and its Stop rule for the rows not
// started are BatchPool's. It owns the decode graph and the running encode job; it reads the row
// through BatchRows, asks its settings through BatchSettings, and tells BatchListeners what
// happened. It knows no window: the decode graph and the worker report by messages to the message
// window the host names, whose handlers pass them on here (a BatchMessageWindow).
//
// Use (GUI thread, COM initialised):
//   BatchDriver batch(rows, settings);       // creates the decode graph
//   batch.SetMessageWindow(hwnd);            // WM_DECODE_EVENT, WM_DECODE_PROGRESS,
//                                            // WM_ENCODE_PROGRESS, WM_ENCODE_DONE go there
//   batch.AddListener(&listener);
//   batch.Convert(row);                      // the handlers of the four messages call
//                                            // OnDecodeEvent ... OnEncodeDone
//   batch.Stop();                            // Stop Convert; or StopForClose() before closing
//   listener.batchEnded() once nothing of the row's work runs; then Convert(another row).
// The GUI thread never waits for a worker. Several drivers may run in one process, each with its
// own rows, message window and graph; output names are reserved atomically (output_paths.h).

#include "decode/decode_graph.h"
#include "engine/batch/batch_listener.h"
#include "engine/batch/batch_rows.h"
#include "engine/batch/batch_settings.h"
#include "engine/batch/file_identity.h"
#include "engine/driver/encode_worker.h"
#include "platform/ui/window.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class BatchDriver {
public:
    // [GUI thread, COM initialised] rows and settings must outlive the driver. A graph manager that
    // cannot be created does not stop the driver: each row then ends "failed".
    BatchDriver(BatchRows& rows, const BatchSettings& settings);
    // [GUI thread] Abandon(), then the graph goes.
    ~BatchDriver();
    BatchDriver(const BatchDriver&) = delete;
    BatchDriver& operator=(const BatchDriver&) = delete;

    // [GUI thread] The window whose handlers pass the four messages to this driver.
    void SetMessageWindow(HWND window) { m_window = window; }
    // [GUI thread] listener is told from now on until removed; the caller keeps it alive.
    void AddListener(BatchListener* listener);
    void RemoveListener(BatchListener* listener);

    // [GUI thread] Converts row (an index of its BatchRows; the caller has checked that it is still
    // to convert): its decode, or its encode when its source already is its WAV file. A row that
    // ends at once has been told, batchEnded() included, when this returns. Nothing for a row out
    // of range, nor while a row or the worker of a stopped row runs (one row's work at a time).
    void Convert(int row);
    // [GUI thread] Stop Convert: stops the decode and removes its partial WAV; the row reads
    // "cancel". A running encode worker completes its file: its row ends when the worker does, as
    // it would have without the stop ("done!" and the delete rule, or "failed"); listeners hear
    // finishingEncode() until then. No other row is touched.
    void Stop();
    // [GUI thread] Before closing: stops a running row as Stop() does and tells a running encode
    // worker to stop at its next block (it removes its partial output; its row reads "cancel" and
    // the delete rule removes the batch's WAV of it). False while that worker still runs; its end
    // then comes as batchEnded().
    bool StopForClose();
    // [GUI thread] The host goes without closing: the decode stops and its partial WAV goes; a
    // running encode worker is told to stop and left to end by itself (it needs nothing of the
    // driver). No listener is told.
    void Abandon();

    // [GUI thread] The four messages' handlers; each returns 0. A message of a stage that has ended
    // or was stopped changes nothing.
    LRESULT OnDecodeEvent(WPARAM wParam, LPARAM lParam);
    // lParam: bytes the WAV writer wrote since its last report.
    LRESULT OnDecodeProgress(WPARAM wParam, LPARAM lParam);
    // lParam: the worker's progress text (a const QString*).
    LRESULT OnEncodeProgress(WPARAM wParam, LPARAM lParam);
    // wParam: the worker's EncodeOutcome. Ends the worker's row, stopped or not.
    LRESULT OnEncodeDone(WPARAM wParam, LPARAM lParam);

    // [GUI thread] The folder row's output goes into under the settings now: the output folder (its
    // kept folders below it included), or the source's own folder.
    QString OutputFolderOf(int row) const;

    // [GUI thread] A row is being converted (Stop Convert is possible).
    bool IsConverting() const { return m_converting; }
    // [GUI thread] An encode worker runs (of this row, stopped or not).
    bool IsWorkerRunning() const { return m_encodeJob != nullptr; }
    // [GUI thread] Either of the two.
    bool IsRunning() const { return m_converting || m_encodeJob; }

private:
    friend struct BatchTestAccess;

    // Starts the work of the row: its decode, or its encode when its source already is its WAV file.
    // False when the row ended at once ("failed", "skip").
    bool StartRow(int row);
    // The row's work has ended or was stopped: batchEnded() once nothing of it runs any more.
    void EndConversion();
    // Starts the encode stage of row m_row (WAV m_wavPath) with the encoder of that
    // display name. False when it is not installed; nothing has started then.
    bool StartEncode(const std::u16string& encoderName);
    // Row m_row has no encoder: starts the worker on the tag step alone for its WAV file
    // m_wavPath (written by this batch). False when no thread could start.
    bool StartTagWav();
    // Starts the worker on job for row m_row, showing state (if any) in the row. False when
    // no thread could start; the job then goes with the call.
    bool StartWorker(std::shared_ptr<EncodeJob> job, QStringView state);
    // The end of an encode worker: the truth of its row (state, reason, delete rule).
    void EndEncodedRow(const EncodeJob& job, EncodeOutcome outcome);
    // The name the encoder of that display name gives the output named from base; empty when it is
    // not installed.
    QString EncodedOutputName(const std::u16string& encoderName, const QString& base) const;
    // Gives the whole staged WAV m_wavPath its final name (m_wavFinalName or the first free numbered
    // one; only the first when it is the row's output and outputs that are there are skipped) and
    // sets m_wavPath to it. False when it cannot: the staged file is gone and the row has ended
    // "failed" (or "skip" for a name taken meanwhile).
    bool PublishWav();
    // Ends row m_row with state and reason (its WAV kept, if still there), and so the row's work.
    void FinishRow(RowOutcome outcome, const QString& reason = {});
    // Ends a row: its reason, then its state, the log, the listeners. files: what the row keeps.
    void EndRow(int row, RowOutcome outcome, const QString& reason = {}, const QStringList& files = {});
    // Writes a state text into a row and tells the listeners.
    void SetRowState(int row, QStringView state);
    // The current row's WAV when this batch wrote it and it is still the file it created.
    QStringList CurrentWavKept() const;
    // Tells batchEnded() once when nothing of the row's work runs any more.
    void ReportIfEnded();
    // Calls call on every listener; a copy of the list, as a listener may remove itself meanwhile.
    template <typename Call>
    void Tell(Call call)
    {
        const std::vector<BatchListener*> listeners = m_listeners;
        for (BatchListener* listener : listeners)
            call(*listener);
    }

    BatchRows& m_rows;
    const BatchSettings& m_settings;
    HWND m_window = nullptr;
    std::vector<BatchListener*> m_listeners;

    // Created with the driver, empty between rows.
    DecodeGraph m_graph;
    // The current row's WAV file (its staged name while it is being written), the name it is
    // published under once whole, whether this batch wrote it, and that file as it was created.
    QString m_wavPath;
    QString m_wavFinalName;
    bool m_wavIsOurs = false;
    FileIdentity m_wavIdentity;
    // The source of row m_row, whose tags go into its output.
    QString m_sourcePath;
    // The row's output is named from this path ("/out/song.flac"), not from a numbered WAV's name.
    QString m_outputBase;
    // The output folder the row's kept folders lie below (empty when they are not kept), and the
    // row's own folder below it.
    QString m_keptFolderRoot;
    QString m_keptFolder;
    // The length the row's source states (ms), -1 when it states none; set as its decode ends.
    long long m_statedLengthMs = -1;
    // Set when the row's decode gave less than its source states: the row fails, keeping its files.
    QString m_shortReason;
    // The row being converted (or last converted).
    std::int32_t m_row = 0;
    std::uint32_t m_bytesCopied = 0;
    bool m_converting = false;
    bool m_decoding = false;
    // A row was begun and batchEnded() has not been told yet.
    bool m_batchActive = false;
    // The running encode worker's job and thread, and the identity of its WAV as the row created it;
    // null and empty once its end has arrived.
    std::shared_ptr<EncodeJob> m_encodeJob;
    std::thread m_encodeThread;
    FileIdentity m_encodeWavIdentity;
};
