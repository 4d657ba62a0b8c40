// One batch as a whole while its list changes under it: rows removed mid-batch and rows a stop
// cancels before they began leave the estimate; the rows after removed ones keep their progress
// under their new numbers; the tally still counts every row that ended.

#include "engine/progress/batch_progress.h"

#include <gtest/gtest.h>

namespace {

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
};

} // namespace

TEST(BatchProgressTest, RemovedAndCancelledRowsLeaveTheEstimate)
{
    FakeClock clock;
    BatchProgress progress([&] { return clock.now; });
    progress.begin({{0, 1000}, {1, 1000}, {2, 1000}, {3, 1000}, {4, 1000}}, false, 2);
    progress.rowStarted(1);
    progress.rowStarted(2);
    ASSERT_EQ(progress.estimate().files, 5);

    // Row 0 (not started) goes: rows 1 and 2 are now 0 and 1, row 3 is 2, row 4 is 3.
    progress.rowsRemoved({0});
    EXPECT_EQ(progress.estimate().files, 4);
    EXPECT_TRUE(progress.rowEnded(0, RowOutcome::Done));
    EXPECT_FALSE(progress.rowEnded(0, RowOutcome::Done)) << "ended once only";
    const double before = progress.estimate().fraction;

    // A stop: row 1 still finishes; rows 2 and 3 never began and are cancelled.
    EXPECT_TRUE(progress.rowEnded(2, RowOutcome::Cancelled));
    EXPECT_TRUE(progress.rowEnded(3, RowOutcome::Cancelled));
    const BatchEstimator::Estimate stopped = progress.estimate();
    EXPECT_EQ(stopped.files, 2);
    EXPECT_EQ(stopped.file, 2);
    EXPECT_GE(stopped.fraction, before);
    EXPECT_LT(stopped.fraction, 1.0);

    // The row in progress that a stop cancels part way still counts as one of the batch's files.
    clock.now += std::chrono::seconds(3);
    EXPECT_TRUE(progress.rowEnded(1, RowOutcome::Cancelled));
    EXPECT_EQ(progress.estimate().files, 2);
    EXPECT_DOUBLE_EQ(progress.estimate().fraction, 1.0);
    EXPECT_EQ(progress.tally().converted, 1);
    EXPECT_EQ(progress.tally().cancelled, 3);
}
