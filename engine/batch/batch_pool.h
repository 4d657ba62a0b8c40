#pragma once
// BatchPool: one batch over a list of rows, converted by several engines at once. Each engine is a
// BatchDriver of its own (its own decode graph, encode worker and message window) that converts one
// row at a time; the next row still to convert goes to the next free engine, in list order. The
// pool owns the batch as a whole: its number of engines, its stop (every row not started reads
// "cancel"), its listeners and its end. Rows are addressed by their key (BatchRows::rowKey), so a
// row the host removes during a batch is never converted and a late message for it changes
// nothing. The window and wavory-convert are its hosts.
//
// Use (GUI thread, COM initialised):
//   BatchPool pool(rows, settings);
//   pool.AddListener(&listener);
//   pool.Begin(engines);                     // rows go to engines as they become free
//   pool.RowsRemoved(indices);               // after the host removed rows not in progress
//   pool.Stop();                             // Stop Convert; or StopForClose() before closing
//   listener.batchEnded() once nothing of the batch runs.
// The GUI thread never waits for a worker.

#include "engine/batch/album_gain.h"
#include "engine/batch/batch_listener.h"
#include "engine/batch/batch_rows.h"
#include "engine/batch/batch_settings.h"
#include "platform/ui/window.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BatchPool {
public:
    // [GUI thread, COM initialised] rows and settings must outlive the pool.
    BatchPool(BatchRows& rows, const BatchSettings& settings);
    // [GUI thread] Abandon(), then the engines go.
    ~BatchPool();
    BatchPool(const BatchPool&) = delete;
    BatchPool& operator=(const BatchPool&) = delete;

    // [GUI thread] listener is told from now on until removed; the caller keeps it alive.
    void AddListener(BatchListener* listener);
    void RemoveListener(BatchListener* listener);

    // [GUI thread] Begin Convert with engines engines (below 1: one): the rows still to convert, from
    // the first on, each to the next free engine. Nothing while anything of a batch runs.
    void Begin(int engines);
    // [GUI thread] Stop Convert: each row in progress ends as its engine's stop ends it (a decode
    // stops and reads "cancel"; a running encode completes its file and its row ends truthfully,
    // listeners hearing finishingEncode() meanwhile); every row not started reads "cancel".
    void Stop();
    // [GUI thread] Before closing: Stop(), and every running encode worker stops at its next block
    // (its row reads "cancel"). False while a worker or an album's re-tagging still runs; the end
    // then comes as batchEnded().
    bool StopForClose();
    // [GUI thread] The host goes without closing: decodes stop, workers are left to end by
    // themselves. No listener is told.
    void Abandon();

    // [GUI thread] The host removed these rows (indices before the removal, ascending), none of them
    // in progress (IsRowInProgress). Listeners hear rowsRemoved().
    void RowsRemoved(const std::vector<int>& rows);

    // [GUI thread] A batch hands out rows or converts them (Stop Convert is possible).
    bool IsConverting() const { return m_converting; }
    // [GUI thread] Anything of a batch runs: a row in progress or the worker of a stopped batch.
    bool IsRunning() const;
    // [GUI thread] The row is being worked on by an engine (its decode or its encode).
    bool IsRowInProgress(int row) const;
    // [GUI thread] The folder the row's output goes into under the settings now.
    QString OutputFolderOf(int row) const;

private:
    friend struct BatchTestAccess;
    class Engine;

    // Hands rows to the engine until one keeps it busy or no row is left. After kRowsPerTurn rows
    // that ended at once (missing files, no audio) the rest is handed out on a later turn of the
    // event loop, so a long list of such rows never holds the GUI thread.
    void Feed(Engine& engine);
    // Feed(engine) on the next turn of the event loop.
    void FeedLater(Engine& engine);
    // Once nothing runs: the end of the batch, told once.
    void EndIfIdle();
    template <typename Call>
    void Tell(Call call)
    {
        const std::vector<BatchListener*> listeners = m_listeners;
        for (BatchListener* listener : listeners)
            call(*listener);
    }

    BatchRows& m_rows;
    const BatchSettings& m_settings;
    std::vector<BatchListener*> m_listeners;
    std::vector<std::unique_ptr<Engine>> m_engines;
    // The next row to look at; moves up as rows before it are removed.
    int m_nextRow = 0;
    bool m_converting = false;
    // A batch was begun and batchEnded() has not been told yet.
    bool m_active = false;
    // Set while rows are handed out, so an engine's end inside it does not end the batch early.
    bool m_feeding = false;
    // Feeds waiting for their turn (FeedLater); a Stop makes those of before it do nothing.
    int m_feedsWaiting = 0;
    unsigned m_feedTicket = 0;
    // Owns the waiting feeds: they go with the pool.
    QObject m_feedContext;
    // The album gains of the batch: the batch ends once their outputs are re-tagged.
    AlbumGain m_albums{[this] { EndIfIdle(); }};
    // Tests watch the engines' messages: told before (after false) and after each is handled.
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam, bool after)> m_messageObserver;
};
