#include "engine/progress/batch_estimator.h"

#include <algorithm>
#include <cmath>

namespace {

// Before a row has shown how many seconds a byte holds: about a 128 kbit/s file.
constexpr double kDefaultSecondsPerByte = 1.0 / 16000.0;
// Before a stage has been measured: encoding costs this many times decoding (the MP3 encoder's
// share is larger still; only the split of the percentage depends on it).
constexpr double kEncodeToDecodePrior = 3.0;
// A stage in progress measures its cost only from this fraction on: its first moments are mostly
// opening files and say little about the rest.
constexpr double kMinMeasuredFraction = 0.1;
// A stage told no fraction is taken to be at most this far on by its time alone.
constexpr double kMaxGuessedFraction = 0.95;

std::size_t at(BatchEstimator::Stage stage) { return static_cast<std::size_t>(stage); }

} // namespace

void BatchEstimator::WeightSums::add(const Row& row, int sign)
{
    count += sign;
    if (row.seconds > 0)
        seconds += sign * row.seconds;
    else if (row.bytes > 0)
        sizeOnlyBytes += sign * static_cast<double>(row.bytes);
    else
        unknown += sign;
}

BatchEstimator::BatchEstimator(Clock clock) : m_clock(std::move(clock)) { }

void BatchEstimator::begin(std::vector<Row> rows, bool encodes, int lanes)
{
    m_rows = std::move(rows);
    m_ended.assign(m_rows.size(), false);
    m_endedCount = 0;
    m_dropped.assign(m_rows.size(), false);
    m_droppedCount = 0;
    m_encodes = encodes;
    m_lanes = std::max(lanes, 1);
    m_active.clear();
    std::fill(std::begin(m_record), std::end(m_record), StageRecord{});
    m_allSums = m_liveSums = m_endedSums = WeightSums{};
    m_pairedSeconds = m_pairedBytes = 0;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        count(i, +1);
}

void BatchEstimator::count(int index, int sign)
{
    const std::size_t i = static_cast<std::size_t>(index);
    const Row& row = m_rows[i];
    m_allSums.add(row, sign);
    if (!m_dropped[i])
        m_liveSums.add(row, sign);
    if (m_ended[i] && !m_dropped[i])
        m_endedSums.add(row, sign);
    if (row.seconds > 0 && row.bytes > 0) {
        m_pairedSeconds += sign * row.seconds;
        m_pairedBytes += sign * static_cast<double>(row.bytes);
    }
}

BatchEstimator::Active* BatchEstimator::active(int index)
{
    const auto found =
        std::find_if(m_active.begin(), m_active.end(), [&](const Active& a) { return a.index == index; });
    return found == m_active.end() ? nullptr : &*found;
}

const BatchEstimator::Active* BatchEstimator::active(int index) const
{
    return const_cast<BatchEstimator*>(this)->active(index);
}

void BatchEstimator::startRow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || m_ended[static_cast<std::size_t>(index)])
        return;
    Active* row = active(index);
    if (!row)
        row = &m_active.emplace_back();
    *row = Active{index, Stage::Decode, m_clock(), -1};
}

void BatchEstimator::startStage(int index, Stage stage)
{
    Active* row = active(index);
    if (!row)
        return;
    completeStage(*row);
    row->stage = stage;
    row->stageStart = m_clock();
    row->fraction = -1;
}

void BatchEstimator::stageProgress(int index, double fraction)
{
    if (Active* row = active(index))
        row->fraction = std::clamp(fraction, 0.0, 1.0);
}

void BatchEstimator::setLength(int index, double seconds)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || seconds <= 0)
        return;
    count(index, -1);
    m_rows[static_cast<std::size_t>(index)].seconds = seconds;
    count(index, +1);
}

void BatchEstimator::endRow(int index, bool completed)
{
    if (const Active* row = active(index)) {
        // A row that failed or stopped part way took less time than its weight says: no measure.
        if (completed)
            completeStage(*row);
        std::erase_if(m_active, [&](const Active& a) { return a.index == index; });
    }
    markEnded(index);
}

void BatchEstimator::dropRow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || m_ended[static_cast<std::size_t>(index)]
        || active(index))
        return;
    count(index, -1);
    m_ended[static_cast<std::size_t>(index)] = true;
    m_dropped[static_cast<std::size_t>(index)] = true;
    ++m_droppedCount;
    count(index, +1);
}

void BatchEstimator::markEnded(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || m_ended[static_cast<std::size_t>(index)])
        return;
    count(index, -1);
    m_ended[static_cast<std::size_t>(index)] = true;
    ++m_endedCount;
    count(index, +1);
}

void BatchEstimator::completeStage(const Active& row)
{
    const double time = elapsedInStage(row);
    const double w = weight(row.index);
    StageRecord& r = m_record[at(row.stage)];
    ++r.count;
    r.time += time;
    r.weight += w;
    r.weightSquares += w * w;
    r.weightTimes += w * time;
}

double BatchEstimator::elapsedInStage(const Active& row) const
{
    return std::chrono::duration<double>(m_clock() - row.stageStart).count();
}

double BatchEstimator::secondsPerByte() const
{
    return m_pairedBytes > 0 ? m_pairedSeconds / m_pairedBytes : kDefaultSecondsPerByte;
}

double BatchEstimator::averageWeight() const
{
    const int known = m_allSums.count - m_allSums.unknown;
    return known > 0 ? (m_allSums.seconds + m_allSums.sizeOnlyBytes * secondsPerByte()) / known : 1.0;
}

double BatchEstimator::weightOf(const WeightSums& sums) const
{
    return sums.seconds + sums.sizeOnlyBytes * secondsPerByte() + sums.unknown * averageWeight();
}

double BatchEstimator::weight(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return 0;
    const Row& row = m_rows[static_cast<std::size_t>(index)];
    if (row.seconds > 0)
        return row.seconds;
    if (row.bytes > 0)
        return static_cast<double>(row.bytes) * secondsPerByte();
    // Nothing known of it: as heavy as the average row that is known.
    return averageWeight();
}

std::optional<BatchEstimator::CostLine> BatchEstimator::measuredCost(Stage stage) const
{
    const StageRecord& r = m_record[at(stage)];
    if (r.count == 0) {
        // Nothing complete yet: a stage in progress, once far enough on, costs in proportion.
        for (const Active& row : m_active) {
            const double w = weight(row.index);
            if (row.stage == stage && row.fraction >= kMinMeasuredFraction && w > 0)
                return CostLine{0, elapsedInStage(row) / (row.fraction * w)};
        }
        return std::nullopt;
    }
    // Least squares over the stages complete: a cost per file and a cost per second of audio. One
    // file, files all alike, or a fit that makes either part negative: in proportion alone.
    const double n = r.count;
    const double spread = n * r.weightSquares - r.weight * r.weight;
    if (r.count >= 2 && spread > 1e-9 * r.weightSquares * n) {
        const double perSecond = (n * r.weightTimes - r.weight * r.time) / spread;
        const double perFile = (r.time - perSecond * r.weight) / n;
        if (perSecond >= 0 && perFile >= 0)
            return CostLine{perFile, perSecond};
    }
    return CostLine{0, r.weight > 0 ? r.time / r.weight : 0};
}

double BatchEstimator::stageDone(const Active& row, Stage stage, double cost) const
{
    if (row.stage != stage)
        return stage == Stage::Decode ? cost : 0.0;
    if (row.fraction >= 0)
        return cost * row.fraction;
    return std::min(elapsedInStage(row), cost * kMaxGuessedFraction);
}

BatchEstimator::Estimate BatchEstimator::estimate() const
{
    Estimate result;
    result.files = static_cast<int>(m_rows.size()) - m_droppedCount;
    result.file = std::min(m_endedCount + 1, result.files);
    if (result.files <= 0)
        return result;

    const std::optional<CostLine> decode = measuredCost(Stage::Decode);
    const std::optional<CostLine> encode = m_encodes ? measuredCost(Stage::Encode) : CostLine{0, 0};
    // Until both are measured, the one missing is taken from the other (or both from the prior)
    // for the percentage; the time left waits for both.
    CostLine decodeLine{0, 1.0};
    CostLine encodeLine{0, m_encodes ? kEncodeToDecodePrior : 0.0};
    if (decode && encode) {
        decodeLine = *decode;
        encodeLine = *encode;
    } else if (decode) {
        decodeLine = *decode;
        encodeLine = {decode->perFile * kEncodeToDecodePrior, decode->perSecond * kEncodeToDecodePrior};
    } else if (encode && m_encodes) {
        encodeLine = *encode;
        decodeLine = {encode->perFile / kEncodeToDecodePrior, encode->perSecond / kEncodeToDecodePrior};
    }

    // A stage's cost is linear in a row's weight, so the rows ended and the rows waiting cost what
    // their sums say; only the rows in progress are looked at one by one.
    const auto work = [&](int rows, double weight) {
        return rows * (decodeLine.perFile + encodeLine.perFile)
               + weight * (decodeLine.perSecond + encodeLine.perSecond);
    };
    const double endedWork = work(m_endedSums.count, weightOf(m_endedSums));
    double total = endedWork;
    double done = endedWork;
    int waitingRows = m_liveSums.count - m_endedSums.count;
    double waitingWeight = weightOf(m_liveSums) - weightOf(m_endedSums);
    for (const Active& row : m_active) {
        // A row in progress: what its stage has told, or its time against what it should take;
        // its remaining part, once the stage is far enough on, from its own pace.
        const double w = weight(row.index);
        --waitingRows;
        waitingWeight -= w;
        const double decodeCost = decodeLine.at(w);
        const double encodeCost = encodeLine.at(w);
        const double doneHere = stageDone(row, Stage::Decode, decodeCost) + stageDone(row, Stage::Encode, encodeCost);
        double leftHere = decodeCost + encodeCost - doneHere;
        if (row.fraction >= kMinMeasuredFraction && row.fraction < 1.0) {
            const double stageLeft = elapsedInStage(row) * (1.0 - row.fraction) / row.fraction;
            leftHere = stageLeft + (row.stage == Stage::Decode ? encodeCost : 0.0);
        }
        total += doneHere + std::max(leftHere, 0.0);
        done += doneHere;
    }
    // The sums' rounding must not leave work where no row waits.
    if (waitingRows > 0)
        total += work(waitingRows, std::max(waitingWeight, 0.0));
    if (total <= 0) {
        result.fraction = static_cast<double>(m_endedCount) / result.files;
        return result;
    }
    result.fraction = std::clamp(done / total, 0.0, 1.0);
    // Costs in seconds only once every stage the rows go through has been measured. The stages'
    // times were measured with the lanes side by side, so the work left shares them.
    if (decode && encode && m_endedCount < result.files) {
        const int lanes = std::min(m_lanes, result.files - m_endedCount);
        result.left = std::chrono::seconds(std::llround(std::max(total - done, 0.0) / lanes));
    }
    return result;
}
