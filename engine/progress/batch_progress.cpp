/*
 * Turns the events of a batch's rows into an estimate, a tally and texts. begin gives each row a
 * position in the estimator, and m_index maps list numbers to those positions; the row calls look
 * them up through indexOf, which yields -1 for a row that is foreign or already ended. m_encoding
 * and m_started hold list numbers too, so rowsRemoved has to renumber them together with m_index.
 * The estimator's positions themselves do not shift when rows are removed.
 */
#include "engine/progress/batch_progress.h"

#include <algorithm>

// m_clock has to be initialized before m_estimator, as the header declares them: it copies the
// clock that the estimator's initializer then moves from.
BatchProgress::BatchProgress(BatchEstimator::Clock clock) : m_clock(clock), m_estimator(std::move(clock)) { }

void BatchProgress::begin(const std::vector<Row>& rows, bool encodes, int lanes)
{
    std::vector<BatchEstimator::Row> weights;
    weights.reserve(rows.size());
    m_index.clear();
    int lastRow = -1;
    for (const Row& row : rows)
        lastRow = std::max(lastRow, row.row);
    // Sized by the highest row number, not the row count: rows 4 and 7 give eight slots, two of
    // them filled below; an empty batch gives none.
    m_index.assign(static_cast<std::size_t>(lastRow + 1), -1);
    m_encoding.clear();
    m_started.clear();
    m_fractionShown = 0;
    for (const Row& row : rows) {
        if (row.row >= 0)
            m_index[static_cast<std::size_t>(row.row)] = static_cast<int>(weights.size());
        // The length is known once the row's decode has ended; until then its size stands in.
        weights.push_back({0, row.bytes});
    }
    m_estimator.begin(std::move(weights), encodes, lanes);
    m_tally = BatchTally{};
    m_began = m_clock();
}

int BatchProgress::indexOf(int row) const
{
    return row >= 0 && row < static_cast<int>(m_index.size()) ? m_index[static_cast<std::size_t>(row)] : -1;
}

void BatchProgress::rowStarted(int row)
{
    // A row that starts again has to enter its encode stage anew.
    m_encoding.erase(row);
    if (indexOf(row) >= 0)
        m_started.insert(row);
    m_estimator.startRow(indexOf(row));
}

void BatchProgress::rowLengthKnown(int row, double seconds) { m_estimator.setLength(indexOf(row), seconds); }

void BatchProgress::rowProgressed(int row, const RowProgress& progress)
{
    const int index = indexOf(row);
    // A decode tells bytes written, not how far it is: it is estimated from its time.
    if (index < 0 || progress.stage != RowStage::Encode)
        return;
    // insert reports true only for the row's first encode report, so the stage starts once however
    // many reports follow.
    if (m_encoding.insert(row).second)
        m_estimator.startStage(index, BatchEstimator::Stage::Encode);
    if (progress.total > 0 && progress.done > 0)
        m_estimator.stageProgress(index, static_cast<double>(progress.done) / static_cast<double>(progress.total));
}

bool BatchProgress::rowEnded(int row, RowOutcome outcome)
{
    const int index = indexOf(row);
    if (index < 0)
        return false;
    m_tally.count(outcome);
    if (outcome == RowOutcome::Cancelled && !m_started.contains(row))
        m_estimator.dropRow(index);
    else
        m_estimator.endRow(index, outcome == RowOutcome::Done);
    // From here on indexOf gives -1, so a second end of the same row returns false and is not
    // tallied twice.
    m_index[static_cast<std::size_t>(row)] = -1;
    m_encoding.erase(row);
    m_started.erase(row);
    return true;
}

void BatchProgress::rowsRemoved(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    for (int row : rows) {
        if (const int index = indexOf(row); index >= 0)
            m_estimator.dropRow(index);
    }
    // Each later row moves up by the number of removed rows before it.
    const auto renumber = [&](int row) {
        // With rows 2 and 5 removed, row 7 becomes 5 and row 3 becomes 2; the search relies on the
        // ascending order.
        return row - static_cast<int>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
    };
    const auto removed = [&](int row) { return std::binary_search(rows.begin(), rows.end(), row); };
    // The rows after a removed one move up: the index keeps only the rows that stay.
    std::vector<int> index;
    index.reserve(m_index.size());
    for (int row = 0; row < static_cast<int>(m_index.size()); ++row) {
        if (!removed(row))
            index.push_back(m_index[static_cast<std::size_t>(row)]);
    }
    m_index = std::move(index);
    for (std::unordered_set<int>* set : {&m_encoding, &m_started}) {
        std::unordered_set<int> moved;
        for (int row : *set) {
            if (!removed(row))
                moved.insert(renumber(row));
        }
        *set = std::move(moved);
    }
}

BatchEstimator::Estimate BatchProgress::estimate() const
{
    BatchEstimator::Estimate now = m_estimator.estimate();
    // Raw fractions of 0.40 and then 0.35 both come out as 0.40; begin resets this floor.
    m_fractionShown = std::max(m_fractionShown, now.fraction);
    now.fraction = m_fractionShown;
    return now;
}

QString BatchProgress::progressText() const
{
    const BatchEstimator::Estimate now = estimate();
    return now.files == 0 ? QString() : ProgressText(now);
}

QString BatchProgress::summary() const
{
    if (m_tally.total() == 0)
        return {};
    return BatchSummaryText(m_tally, std::chrono::duration_cast<std::chrono::seconds>(m_clock() - m_began));
}
