#pragma once
// One engine of a BatchPool: a batch driver over one row of the pool's list at a time (found by its
// key, so removals elsewhere in the list do not move it), with its own message window. Its
// driver's news goes to the pool's listeners under the row's index now.

#include "engine/batch/batch_driver.h"
#include "engine/batch/batch_message_window.h"
#include "engine/batch/batch_pool.h"

#include <functional>

class BatchPool::Engine final : private BatchRows, private BatchListener {
public:
    // [GUI thread, COM initialised] pool outlives the engine.
    explicit Engine(BatchPool& pool);
    ~Engine() override;

    // [GUI thread, the engine not running] Converts the row with this key. True while its work
    // runs; false when the row ended at once (its end has been told).
    bool Convert(RowKey key);
    // [GUI thread] The list's row the engine works on now; -1 when none (or it is gone).
    int Row() const;
    BatchDriver& Driver() { return m_driver; }
    const BatchDriver& Driver() const { return m_driver; }
    BatchMessageWindow& Window() { return m_window; }

private:
    // BatchRows: the one row, the list's row of m_key.
    int rowCount() const override { return Row() < 0 ? 0 : 1; }
    QString rowFolder(int) const override { return m_pool.m_rows.rowFolder(Row()); }
    QString rowFileName(int) const override { return m_pool.m_rows.rowFileName(Row()); }
    QString rowState(int) const override { return m_pool.m_rows.rowState(Row()); }
    void setRowState(int, QStringView state) override;
    void setRowReason(int, const QString& reason) override;
    QString addedFolderOf(int) const override { return m_pool.m_rows.addedFolderOf(Row()); }
    int rowTrack(int) const override { return m_pool.m_rows.rowTrack(Row()); }

    // BatchListener: passed on with the list's row.
    void rowStarted(int row) override;
    void rowLengthKnown(int row, double seconds) override;
    void rowStateChanged(int row, const QString& state) override;
    void rowProgressed(int row, const RowProgress& progress) override;
    void rowEnded(const RowEnd& end) override;
    void finishingEncode() override;
    void batchEnded() override;

    BatchPool& m_pool;
    RowKey m_key = kNoRow;
    // Set while Convert runs: an end inside it is told by its result instead.
    bool m_starting = false;
    BatchDriver m_driver;
    BatchMessageWindow m_window{m_driver};
};
