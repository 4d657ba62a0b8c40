#pragma once
// The texts that show a batch as a whole: its progress while it runs (status bar, window title,
// wavory-convert's live line) and its summary once it has ended.

#include "engine/batch/batch_listener.h"
#include "engine/progress/batch_estimator.h"

#include <QString>
#include <QStringView>

#include <chrono>

// How the rows of one batch ended, counted by their outcome.
struct BatchTally {
    int converted = 0;
    int failed = 0;
    int skipped = 0;
    int cancelled = 0;

    // [any thread] Counts one row's end.
    void count(RowOutcome outcome);
    int total() const { return converted + failed + skipped + cancelled; }
};

// "3:05" for 185 s, "1:02:03" from an hour on; negative counts as 0.
QString DurationText(std::chrono::seconds duration);

// "File 3 of 12 · 41 % · 2:31 left"; without an estimate of the time left its last part is missing.
// The percentage is rounded down, so 100 % shows only when everything is done.
QString ProgressText(const BatchEstimator::Estimate& estimate);

// The percentage alone, rounded down: "41 %".
QString PercentText(double fraction);

// "12 converted, 1 failed, 2 skipped, 1 cancelled in 3:05": the converted count always, the others
// only when there are any.
QString BatchSummaryText(const BatchTally& tally, std::chrono::seconds elapsed);
