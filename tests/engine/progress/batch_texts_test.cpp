// The texts of a batch as a whole: its progress and its summary.

#include "engine/progress/batch_texts.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(BatchTextsTest, SummaryOfMixedOutcomes)
{
    struct Case {
        std::vector<const char16_t*> states;
        std::chrono::seconds elapsed;
        const char* expected;
    };
    // The converted count is printed even at zero, while the other counts appear when they are
    // above zero, in a fixed order whatever order the states came in. Hours show up once there are
    // any: 185 s is 3:05, 3723 s is 1:02:03.
    const Case cases[] = {
        {{u"done!", u"done!", u"failed", u"skip", u"skip"}, 185s, "2 converted, 1 failed, 2 skipped in 3:05"},
        {{u"done!"}, 7s, "1 converted in 0:07"},
        {{u"failed", u"failed"}, 0s, "0 converted, 2 failed in 0:00"},
        {{u"done!", u"cancel", u"cancel"}, 61s, "1 converted, 2 cancelled in 1:01"},
        {{u"skip", u"done!", u"cancel", u"failed"}, 3723s, "1 converted, 1 failed, 1 skipped, 1 cancelled in 1:02:03"},
        // Texts that are no end state count nowhere.
        {{u"encoding 41%", u"convert", u"don't convert"}, 5s, "0 converted in 0:05"},
    };
    for (const Case& c : cases) {
        // A fresh tally for each case, or the counts of earlier cases would add up.
        BatchTally tally;
        for (const char16_t* state : c.states)
            tally.count(QStringView(state));
        EXPECT_EQ(BatchSummaryText(tally, c.elapsed).toStdString(), c.expected);
    }
}

TEST(BatchTextsTest, ProgressLine)
{
    // 0.4199 is cut down to 41 rather than rounded to 42.
    EXPECT_EQ(ProgressText({3, 12, 0.4199, 151s}), QStringLiteral("File 3 of 12 \u00b7 41 % \u00b7 2:31 left"));
    // Without an estimate the time part goes, together with its separator.
    EXPECT_EQ(ProgressText({1, 2, 0.0, std::nullopt}), QStringLiteral("File 1 of 2 \u00b7 0 %"));
    // 100 % only once all is done.
    EXPECT_EQ(PercentText(0.9999), "99 %");
    EXPECT_EQ(PercentText(1.0), "100 %");
    EXPECT_EQ(DurationText(3600s), "1:00:00");
    // A negative duration is held at zero.
    EXPECT_EQ(DurationText(-5s), "0:00");
}
