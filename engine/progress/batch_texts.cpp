/*
 * Formats durations, fractions, estimates and tallies into the strings shown for a batch.
 * ProgressText and BatchSummaryText build on PercentText and DurationText, so rounding and zero
 * padding are settled in those two alone.
 */
#include "engine/progress/batch_texts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

void BatchTally::count(RowOutcome outcome)
{
    // There is no default case: a value outside these four would count nothing.
    switch (outcome) {
    case RowOutcome::Done:
        ++converted;
        return;
    case RowOutcome::Failed:
        ++failed;
        return;
    case RowOutcome::Skipped:
        ++skipped;
        return;
    case RowOutcome::Cancelled:
        ++cancelled;
        return;
    }
}

QString DurationText(std::chrono::seconds duration)
{
    const long long total = std::max<long long>(duration.count(), 0);
    const long long hours = total / 3600;
    // For 7385 s: 2 hours, 7385 / 60 = 123 and 123 % 60 = 3 minutes, 5 seconds, shown as
    // "2:03:05".
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(seconds, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QChar(u'0'));
}

QString PercentText(double fraction)
{
    // Clamped before scaling, so 1.2 gives 100 and -0.1 gives 0; 0.999 is floored to 99.
    const int percent = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0));
    return QStringLiteral("%1 %").arg(percent);
}

QString ProgressText(const BatchEstimator::Estimate& estimate)
{
    QString text = QStringLiteral("File %1 of %2 \u00b7 %3")
                       .arg(estimate.file)
                       .arg(estimate.files)
                       .arg(PercentText(estimate.fraction));
    if (estimate.left)
        text += QStringLiteral(" \u00b7 %1 left").arg(DurationText(*estimate.left));
    return text;
}

QString BatchSummaryText(const BatchTally& tally, std::chrono::seconds elapsed)
{
    // The list is never empty, so a batch in which both rows failed reads "0 converted, 2 failed
    // in ...".
    QStringList parts{QStringLiteral("%1 converted").arg(tally.converted)};
    if (tally.failed > 0)
        parts << QStringLiteral("%1 failed").arg(tally.failed);
    if (tally.skipped > 0)
        parts << QStringLiteral("%1 skipped").arg(tally.skipped);
    if (tally.cancelled > 0)
        parts << QStringLiteral("%1 cancelled").arg(tally.cancelled);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" in ") + DurationText(elapsed);
}
