#pragma once
// BatchListener: whoever wants to know what a batch does (the window's status bar, wavory-convert's
// report, an overall progress). Every call comes on the GUI thread, from inside the driver, after
// the list has been written; a listener must not destroy the driver from a call.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The stage a row is in.
enum class RowStage { Decode, Encode };

// How far a row's stage has come: done of total bytes; total 0 when not known (a decode writes
// until its source ends).
struct RowProgress {
    RowStage stage = RowStage::Decode;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// How a row ended; its text ("done!", "failed", ...) is made where it is shown (row_state.h).
enum class RowOutcome { Done, Skipped, Failed, Cancelled };

struct MeasuredRow;

// A row that has ended, for good in this batch.
struct RowEnd {
    // The row's index in the list as it ended.
    int row = -1;
    RowOutcome outcome = RowOutcome::Failed;
    // The reason kept beside the state; empty when none.
    QString reason;
    // The files the batch wrote for the row and left in place, each still the file the row created.
    QStringList files;
    // A row done with its loudness measured for its album's gain (album_gain.h); null otherwise.
    std::shared_ptr<const MeasuredRow> measured;
};

class BatchListener {
public:
    virtual ~BatchListener() = default;

    // A batch begins with these rows to convert, in the order it takes them; encodes: whether an
    // encoder was chosen as it began.
    virtual void batchBegan(const std::vector<int>& rows, bool encodes) { (void)rows, (void)encodes; }
    // A row's work begins (its decode, or its encode when its source is its WAV).
    virtual void rowStarted(int row) { (void)row; }
    // The row's decode has ended: its audio lasts this long.
    virtual void rowLengthKnown(int row, double seconds) { (void)row, (void)seconds; }
    // A row's state text was written (progress texts included).
    virtual void rowStateChanged(int row, const QString& state) { (void)row, (void)state; }
    // A row's stage went on; an encode stage is told once with done 0 as it starts.
    virtual void rowProgressed(int row, const RowProgress& progress) { (void)row, (void)progress; }
    // A row ended.
    virtual void rowEnded(const RowEnd& end) { (void)end; }
    // The host removed these rows (indices before the removal, ascending) while a batch ran; none
    // of them was in progress. Later calls name the rows by their new indices.
    virtual void rowsRemoved(const std::vector<int>& rows) { (void)rows; }
    // The batch was stopped while an encode worker runs: that row ends when the worker does.
    virtual void finishingEncode() { }
    // Nothing of the batch runs any more: no row is being converted and no worker runs.
    virtual void batchEnded() { }
};
