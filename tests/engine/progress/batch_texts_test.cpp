// The texts of a batch as a whole: its progress and its summary.

#include "engine/progress/batch_texts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The converted count appears even when it is zero, while the other counts appear only when
// non-zero, in a fixed order whatever order the rows ended in.
TEST(BatchTextsTest, SummaryOfMixedOutcomes)
{
    struct Case {
        std::vector<RowOutcome> outcomes;
        std::chrono::seconds elapsed;
        const char* expected;
    };
    // The last case covers hours: 3723 s is 1 h, 2 min and 3 s, so minutes gain a leading zero.
    const Case cases[] = {
        {{RowOutcome::Done, RowOutcome::Done, RowOutcome::Failed, RowOutcome::Skipped, RowOutcome::Skipped},
         185s,
         "2 converted, 1 failed, 2 skipped in 3:05"},
        {{RowOutcome::Done}, 7s, "1 converted in 0:07"},
        {{RowOutcome::Failed, RowOutcome::Failed}, 0s, "0 converted, 2 failed in 0:00"},
        {{RowOutcome::Done, RowOutcome::Cancelled, RowOutcome::Cancelled}, 61s, "1 converted, 2 cancelled in 1:01"},
        {{RowOutcome::Skipped, RowOutcome::Done, RowOutcome::Cancelled, RowOutcome::Failed},
         3723s,
         "1 converted, 1 failed, 1 skipped, 1 cancelled in 1:02:03"},
    };
    for (const Case& c : cases) {
        // A fresh tally per case, so no counts carry over.
        BatchTally tally;
        for (RowOutcome outcome : c.outcomes)
            tally.count(outcome);
        EXPECT_EQ(BatchSummaryText(tally, c.elapsed).toStdString(), c.expected);
    }
}

TEST(BatchTextsTest, ProgressLine)
{
    // 0.4199 must give 41, not 42: the percentage is cut down, not rounded.
    EXPECT_EQ(ProgressText({3, 12, 0.4199, 151s}), QStringLiteral("File 3 of 12 \u00b7 41 % \u00b7 2:31 left"));
    // Without a time left, its separator goes too.
    EXPECT_EQ(ProgressText({1, 2, 0.0, std::nullopt}), QStringLiteral("File 1 of 2 \u00b7 0 %"));
    // 100 % only once all is done.
    EXPECT_EQ(PercentText(0.9999), "99 %");
    EXPECT_EQ(PercentText(1.0), "100 %");
    EXPECT_EQ(DurationText(3600s), "1:00:00");
    // A negative duration shows as zero.
    EXPECT_EQ(DurationText(-5s), "0:00");
}
