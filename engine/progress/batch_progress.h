#pragma once
// BatchProgress: one batch as a whole, fed what its rows do (the batch listener's calls, by the
// list's row number): how far it is and how long it still takes (BatchEstimator), and how its rows
// ended (BatchTally). The window's status pane and wavory-convert's live line and summary read it.
//
// Call sequence: begin with the rows to convert; rowStarted, rowLengthKnown, rowProgressed and
// rowEnded as the rows go (in any order across rows, several rows at once with lanes > 1);
// estimate and summary at any time. All on one thread.

#include "engine/batch/batch_listener.h"
#include "engine/progress/batch_estimator.h"
#include "engine/progress/batch_texts.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <unordered_set>
#include <vector>

class BatchProgress {
public:
    // A row the batch will convert: its number in the list and its source's size in bytes
    // (0 or less: not known).
    struct Row {
        int row = -1;
        std::int64_t bytes = 0;
    };

    // clock: the time now (tests pass a fake one).
    explicit BatchProgress(BatchEstimator::Clock clock = &std::chrono::steady_clock::now);

    // [one thread] A new batch: rows in the order they are taken; encodes: an encoder is chosen;
    // lanes: how many rows are converted at once. Forgets the previous batch.
    void begin(const std::vector<Row>& rows, bool encodes, int lanes = 1);
    // [one thread] The listener's calls; rows that are not the batch's change nothing.
    void rowStarted(int row);
    void rowLengthKnown(int row, double seconds);
    void rowProgressed(int row, const RowProgress& progress);
    // Gives whether the row was one of the batch's (and had not ended yet). A row cancelled before
    // it started leaves the estimate (a stopped batch counts only the rows still finishing); the
    // tally counts it.
    bool rowEnded(int row, RowOutcome outcome);
    // [one thread] The host removed these rows (indices before the removal, ascending); none was
    // in progress. They leave the batch uncounted, and the later rows' numbers move up.
    void rowsRemoved(const std::vector<int>& rows);

    // [one thread] The estimate now; files 0 before the first batch. Its fraction never goes below
    // one given before in the same batch (a stage's measured cost may lower the raw figure).
    BatchEstimator::Estimate estimate() const;
    // [one thread] "File 3 of 12 · 41 % · 2:31 left"; empty before the first batch.
    QString progressText() const;
    // [one thread] How the batch's rows ended so far.
    const BatchTally& tally() const { return m_tally; }
    // [one thread] "12 converted, 1 failed in 3:05", the time counted from begin; empty when no
    // row of the batch has ended.
    QString summary() const;

private:
    int indexOf(int row) const;

    BatchEstimator::Clock m_clock;
    BatchEstimator m_estimator;
    BatchTally m_tally;
    std::chrono::steady_clock::time_point m_began{};
    // The estimator's index of each list row (-1: not the batch's, or ended): four bytes a row,
    // where a hash map took ten times that for a batch of 100 000.
    std::vector<int> m_index;
    // Rows whose encode stage has begun, and rows whose work has begun.
    std::unordered_set<int> m_encoding;
    std::unordered_set<int> m_started;
    // The highest fraction given in this batch; an estimate is a read, so it is kept beside it.
    mutable double m_fractionShown = 0;
};
