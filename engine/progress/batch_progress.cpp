/*
 * Turns row events that carry list row numbers into calls on an estimator that numbers rows from 0
 * in the order begin was given them. begin builds the map between the two, and the later events
 * look their row up in it. rowEnded takes the row out, so a second end of the same row is neither
 * tallied nor passed on.
 */
#include "engine/progress/batch_progress.h"

#include "engine/batch/row_state.h"

// The clock is copied before it is moved from, because m_clock is declared ahead of m_estimator.
BatchProgress::BatchProgress(BatchEstimator::Clock clock) : m_clock(clock), m_estimator(std::move(clock)) {}

void BatchProgress::begin(const std::vector<Row>& rows, bool encodes, int lanes)
{
    std::vector<BatchEstimator::Row> weights;
    weights.reserve(rows.size());
    m_index.clear();
    m_encoding.clear();
    for (const Row& row : rows) {
        // The count so far is the index this row is about to get: list rows 7, 9 and 12 map to 0,
        // 1 and 2.
        m_index.emplace(row.row, static_cast<int>(weights.size()));
        // The length is known once the row's decode has ended; until then its size stands in.
        weights.push_back({0, row.bytes});
    }
    m_estimator.begin(std::move(weights), encodes, lanes);
    m_tally = BatchTally{};
    m_began = m_clock();
}

int BatchProgress::indexOf(int row) const
{
    const auto found = m_index.find(row);
    return found == m_index.end() ? -1 : found->second;
}

void BatchProgress::rowStarted(int row)
{
    m_encoding.erase(row);
    m_estimator.startRow(indexOf(row));
}

void BatchProgress::rowLengthKnown(int row, double seconds)
{
    m_estimator.setLength(indexOf(row), seconds);
}

void BatchProgress::rowProgressed(int row, const RowProgress& progress)
{
    const int index = indexOf(row);
    // A decode tells bytes written, not how far it is: it is estimated from its time.
    if (index < 0 || progress.stage != RowStage::Encode)
        return;
    // insert reports true only the first time, so the first encode report starts the stage and
    // later ones don't restart its clock.
    if (m_encoding.insert(row).second)
        m_estimator.startStage(index, BatchEstimator::Stage::Encode);
    // A total of 0 would divide by zero.
    if (progress.total > 0 && progress.done > 0)
        m_estimator.stageProgress(index, static_cast<double>(progress.done) / static_cast<double>(progress.total));
}

bool BatchProgress::rowEnded(int row, QStringView state)
{
    const int index = indexOf(row);
    if (index < 0)
        return false;
    m_tally.count(state);
    m_estimator.endRow(index, state == QStringView(item_state::kDone));
    m_index.erase(row);
    m_encoding.erase(row);
    return true;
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
