#pragma once
// ConversionEngine: one of the batch engines of a wavory-convert run. It converts one row of the
// run's list at a time with a batch driver of its own (its own decode graph, encode worker and
// message window), exactly as a one-engine run converts each row; the session hands it the next
// row whenever it is free. Several engines share the list and the output folders; the driver
// reserves every output name atomically, so two engines never write one file.
//
// Use (GUI thread, COM initialised):
//   ConversionEngine engine(slot, rows, host);
//   if (!engine.convert(row)) ...;   // the row ended at once; its end has been told
//   host.engineFree(slot)            // comes when the row has ended and nothing of it runs
//   engine.stopForClose();           // Ctrl+C

#include "engine/batch/batch_driver.h"
#include "engine/batch/batch_message_window.h"
#include "engine/batch/stored_batch_settings.h"

#include <QString>

#include <vector>

// A row of the run's list.
struct ConversionRow {
    QString folder; // ends with a separator
    QString name;
    QString state;
    QString reason;
    // The folder given whose search found the file; empty for a file given on its own.
    QString addedFolder;
};

// Who runs the engines: told, on the GUI thread, what each engine's row does.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // A state text of row, written by engine slot (progress texts included).
    virtual void engineRowState(int slot, int row, const QString& state) = 0;
    // Row ended; end.row is the row's index in the run's list.
    virtual void engineRowEnded(int slot, const RowEnd& end) = 0;
    // Row's work began; its decode has told its length; its stage went on.
    virtual void engineRowStarted(int row) { (void)row; }
    virtual void engineRowLengthKnown(int row, double seconds) { (void)row, (void)seconds; }
    virtual void engineRowProgressed(int row, const RowProgress& progress) { (void)row, (void)progress; }
    // The engine's row has ended and nothing of it runs: it can take the next row. Never comes
    // from inside convert().
    virtual void engineFree(int slot) = 0;
};

class ConversionEngine final : private BatchRows, private BatchListener {
public:
    // [GUI thread, COM initialised] rows and host must outlive the engine.
    ConversionEngine(int slot, std::vector<ConversionRow>& rows, EngineHost& host);
    // [GUI thread] A running decode stops and its partial WAV goes; a running encode worker is left
    // to end by itself.
    ~ConversionEngine() override;
    ConversionEngine(const ConversionEngine&) = delete;
    ConversionEngine& operator=(const ConversionEngine&) = delete;

    // [GUI thread, the engine not running] Converts the list's row. True while its work runs (its
    // end comes as engineRowEnded, then engineFree); false when the row ended at once (skipped or
    // failed: engineRowEnded has been told, engineFree is not).
    bool convert(int row);
    // [GUI thread] Ctrl+C: the row's decode stops (the row reads "cancel", its partial WAV goes), a
    // running encode worker stops at its next block. True when nothing runs any more; false while
    // the worker still runs (engineFree comes when it has ended).
    bool stopForClose();
    // [GUI thread] Whether the engine's row is still being worked on.
    bool isRunning() const { return m_driver.IsRunning(); }

private:
    // BatchRows: the engine's one row, the list's row m_row.
    int rowCount() const override { return m_row < 0 ? 0 : 1; }
    QString rowFolder(int) const override { return m_rows.at(m_row).folder; }
    QString rowFileName(int) const override { return m_rows.at(m_row).name; }
    QString rowState(int) const override { return m_rows.at(m_row).state; }
    void setRowState(int, QStringView state) override { m_rows.at(m_row).state = state.toString(); }
    void setRowReason(int, const QString& reason) override { m_rows.at(m_row).reason = reason; }
    QString addedFolderOf(int) const override { return m_rows.at(m_row).addedFolder; }

    // BatchListener: passed on with the list's row.
    void rowStateChanged(int row, const QString& state) override;
    void rowStarted(int row) override;
    void rowLengthKnown(int row, double seconds) override;
    void rowProgressed(int row, const RowProgress& progress) override;
    void rowEnded(const RowEnd& end) override;
    void batchEnded() override;

    const int m_slot;
    std::vector<ConversionRow>& m_rows;
    EngineHost& m_host;
    int m_row = -1;
    // Set while convert() runs: a batch that ends inside it is told by convert's result instead.
    bool m_starting = false;
    StoredBatchSettings m_settings;
    BatchDriver m_driver{*this, m_settings};
    BatchMessageWindow m_window{m_driver};
};
