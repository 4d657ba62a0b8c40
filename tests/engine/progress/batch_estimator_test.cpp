// The overall progress of a batch: the percentage and the time left as the frame would show them,
// fed a batch as the frame reports it (row sizes up front, each length once its decode has ended,
// the encode's progress) on a fake clock whose times come from a cost model of the two stages.

#include "engine/progress/batch_estimator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Stage = BatchEstimator::Stage;

// One batch's time line: a cost per file plus a cost per second of audio for each stage, as
// decoding and MP3 encoding behave (the encode dominates).
struct CostModel {
    double decodeFixed = 0.1;
    double decodePerSecond = 0.02;
    double encodeFixed = 0.15;
    double encodePerSecond = 0.12;
    bool encodes = true;
    double decodeTime(double seconds) const { return decodeFixed + decodePerSecond * seconds; }
    double encodeTime(double seconds) const { return encodes ? encodeFixed + encodePerSecond * seconds : 0.0; }
};

struct SourceFile {
    double seconds;
    double bytesPerSecond; // a variable bit rate: sizes say the length only roughly
};

// What the test sees at one moment of the batch.
struct Sample {
    int filesEnded;
    double elapsed;
    double truthLeft;
    BatchEstimator::Estimate estimate;
};

// Runs the batch through an estimator on a fake clock, sampling the estimate every half second of
// the batch's time and at every event.
class RecordedBatch {
public:
    RecordedBatch(std::vector<SourceFile> files, CostModel model) : m_files(std::move(files)), m_model(model)
    {
        for (const SourceFile& f : m_files)
            m_total += m_model.decodeTime(f.seconds) + m_model.encodeTime(f.seconds);
    }

    std::vector<Sample> run()
    {
        BatchEstimator estimator([this] { return m_now; });
        std::vector<BatchEstimator::Row> rows;
        for (const SourceFile& f : m_files)
            rows.push_back({0, static_cast<std::int64_t>(f.seconds * f.bytesPerSecond)});
        estimator.begin(rows, m_model.encodes);
        sample(estimator);
        for (int i = 0; i < static_cast<int>(m_files.size()); ++i) {
            const double seconds = m_files[i].seconds;
            estimator.startRow(i);
            // The decode reports no fraction the estimator could use: it goes by time.
            advance(estimator, m_model.decodeTime(seconds), {});
            estimator.setLength(i, seconds);
            if (m_model.encodes) {
                estimator.startStage(i, Stage::Encode);
                advance(estimator, m_model.encodeTime(seconds), [&](double f) { estimator.stageProgress(i, f); });
            }
            estimator.endRow(i, true);
            ++m_ended;
            sample(estimator);
        }
        return m_samples;
    }

private:
    void advance(BatchEstimator& estimator, double duration, const std::function<void(double)>& progress)
    {
        constexpr double kStep = 0.5;
        for (double t = kStep; t < duration; t += kStep) {
            setNow(m_elapsed + kStep);
            if (progress)
                progress(t / duration);
            sample(estimator);
        }
        setNow(m_stageStart + duration);
        m_stageStart = m_elapsed;
    }
    void setNow(double elapsed)
    {
        m_elapsed = elapsed;
        m_now = Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(elapsed));
    }
    void sample(const BatchEstimator& estimator)
    {
        m_samples.push_back({m_ended, m_elapsed, m_total - m_elapsed, estimator.estimate()});
    }

    std::vector<SourceFile> m_files;
    CostModel m_model;
    double m_total = 0;
    double m_elapsed = 0;
    double m_stageStart = 0;
    int m_ended = 0;
    Clock::time_point m_now{};
    std::vector<Sample> m_samples;
};

// 10 s, 60 s and 240 s files, short first, each size off its length by up to a tenth.
const std::vector<SourceFile> kMixedBatch = {
    {10, 17280}, {60, 15200}, {240, 17600}, {60, 14400}, {10, 16480}, {240, 14880},
};

// Within 25 % of the truth, or within the second the estimate is rounded to.
void expectNearTruth(const Sample& s)
{
    ASSERT_TRUE(s.estimate.left.has_value()) << "at " << s.elapsed << " s";
    const double left = static_cast<double>(s.estimate.left->count());
    EXPECT_LE(std::abs(left - s.truthLeft), std::max(0.25 * s.truthLeft, 1.0))
        << "at " << s.elapsed << " s: estimated " << left << " s, truly " << s.truthLeft << " s";
}

} // namespace

TEST(BatchEstimatorTest, TimeLeftIsWithinAQuarterOfTheTruthFromTheFirstFileOn)
{
    const std::vector<Sample> samples = RecordedBatch(kMixedBatch, CostModel{}).run();
    int checked = 0;
    for (const Sample& s : samples) {
        if (s.filesEnded >= 1 && s.filesEnded < static_cast<int>(kMixedBatch.size())) {
            expectNearTruth(s);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100); // every half second of the batch after its first file
}

// The percentage follows the work, not the count of files nor the stages taken as equal: in the
// middle of a long file it is near the share of the batch's time spent.
TEST(BatchEstimatorTest, ThePercentageFollowsTheWorkDone)
{
    const std::vector<Sample> samples = RecordedBatch(kMixedBatch, CostModel{}).run();
    const double total = samples.back().elapsed;
    for (const Sample& s : samples) {
        if (s.filesEnded >= 1) {
            EXPECT_NEAR(s.estimate.fraction, s.elapsed / total, 0.1) << "at " << s.elapsed << " s";
        }
    }
    EXPECT_EQ(samples.front().estimate.fraction, 0.0);
    EXPECT_EQ(samples.back().estimate.fraction, 1.0);
    EXPECT_EQ(samples.back().estimate.file, 6);
    EXPECT_EQ(samples.back().estimate.files, 6);
    EXPECT_FALSE(samples.back().estimate.left.has_value()); // nothing left to estimate
}

// No time left is shown before both stages have shown what they cost: not at the start, not during
// the first decode, not in the first tenth of the first encode; it settles within the first file.
TEST(BatchEstimatorTest, NoTimeLeftBeforeItMeansSomething)
{
    const std::vector<Sample> samples = RecordedBatch({{240, 16000}, {60, 16000}}, CostModel{}).run();
    const CostModel model;
    const double firstDecode = model.decodeTime(240);
    const double firstEncode = model.encodeTime(240);
    bool shownInFirstFile = false;
    for (const Sample& s : samples) {
        if (s.filesEnded > 0)
            break;
        const double intoEncode = s.elapsed - firstDecode;
        if (intoEncode < 0.1 * firstEncode) {
            EXPECT_FALSE(s.estimate.left.has_value()) << "at " << s.elapsed << " s";
        }
        if (s.estimate.left) {
            shownInFirstFile = true;
            expectNearTruth(s);
        }
        EXPECT_EQ(s.estimate.file, 1);
    }
    EXPECT_TRUE(shownInFirstFile);
}

// Without an encoder the decodes are the whole work, and a decode's cost per file weighs as much as
// its cost per second of a short file: the first file cannot tell the two apart, the second (of
// another length) can.
TEST(BatchEstimatorTest, WithoutAnEncoderTheDecodesAreTheWork)
{
    CostModel model;
    model.encodes = false;
    const std::vector<Sample> samples = RecordedBatch(kMixedBatch, model).run();
    int checked = 0;
    for (const Sample& s : samples) {
        if (s.filesEnded == 0) {
            EXPECT_FALSE(s.estimate.left.has_value());
        } else if (s.filesEnded >= 2 && s.filesEnded < static_cast<int>(kMixedBatch.size())) {
            expectNearTruth(s);
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// Rows that failed part way measure nothing; rows cancelled unstarted count as ended.
TEST(BatchEstimatorTest, FailedAndCancelledRowsEndWithoutMeasuring)
{
    Clock::time_point now{};
    BatchEstimator estimator([&] { return now; });
    estimator.begin({{10, 0}, {10, 0}, {10, 0}}, false);
    estimator.startRow(0);
    now += 1ms;
    estimator.endRow(0, false); // failed at once: its millisecond says nothing of the cost
    EXPECT_FALSE(estimator.estimate().left.has_value());
    EXPECT_EQ(estimator.estimate().file, 2);
    estimator.startRow(1);
    now += 2s;
    estimator.endRow(1, true);
    EXPECT_EQ(estimator.estimate().left, 2s); // one row of 10 s left at 0.2 s per second
    estimator.endRow(2, false);
    const BatchEstimator::Estimate end = estimator.estimate();
    EXPECT_EQ(end.fraction, 1.0);
    EXPECT_EQ(end.file, 3);
}

// Rows converted side by side: each row in progress is followed on its own, the work left is shared
// by the lanes, and a last row alone is not.
TEST(BatchEstimatorTest, RowsSideBySideShareTheTimeLeft)
{
    Clock::time_point now{};
    BatchEstimator estimator([&] { return now; });
    estimator.begin({{10, 0}, {10, 0}, {10, 0}, {10, 0}}, false, 2);
    estimator.startRow(0);
    estimator.startRow(1);
    now += 10s;
    estimator.endRow(0, true);
    estimator.endRow(1, true); // 1 s per second of audio, measured twice
    EXPECT_EQ(estimator.estimate().fraction, 0.5);
    EXPECT_EQ(estimator.estimate().left, 10s);
    estimator.startRow(2);
    estimator.startRow(3);
    now += 4s;
    EXPECT_EQ(estimator.estimate().left, 6s);
    EXPECT_EQ(estimator.estimate().file, 3);
    estimator.endRow(2, false); // failed: measures nothing
    EXPECT_EQ(estimator.estimate().left, 6s);
    EXPECT_EQ(estimator.estimate().file, 4);
}

// The weights kept as sums follow what becomes known: a row known by size weighs by the seconds
// per byte the rows measured, a row known by nothing as the average row (a dropped row counts
// there, not in the work), also when a waiting row's length becomes known.
TEST(BatchEstimatorTest, WeightsFollowWhatBecomesKnown)
{
    Clock::time_point now{};
    BatchEstimator estimator([&] { return now; });
    estimator.begin({{0, 1000}, {0, 2000}, {0, 0}, {0, 1000}}, false);
    estimator.dropRow(3);
    estimator.startRow(0);
    now += 1s;
    estimator.setLength(0, 10); // 0.01 s per byte; 0.1 s per second of audio
    estimator.endRow(0, true);
    // Weights 10, 20 and (10 + 20 + 10) / 3: work 1, 2 and 4/3.
    BatchEstimator::Estimate e = estimator.estimate();
    EXPECT_EQ(e.files, 3);
    EXPECT_NEAR(e.fraction, 3.0 / 13.0, 1e-12);
    EXPECT_EQ(e.left, 3s);

    estimator.setLength(1, 40); // 50 s in 3000 bytes: row 3 weighs 50/3, row 2 (10 + 40 + 50/3) / 3
    e = estimator.estimate();
    EXPECT_NEAR(e.fraction, 1.0 / (1.0 + 4.0 + 20.0 / 9.0), 1e-12);
    estimator.startRow(1);
    now += 2s;
    estimator.endRow(1, true);
    estimator.endRow(2, false);
    e = estimator.estimate();
    EXPECT_EQ(e.fraction, 1.0);
    EXPECT_EQ(e.file, 3);
}
