/*
 * Makes the state texts of a row from byte counts, percentages and outcomes, and tests such texts
 * by exact comparison.
 */
#include "engine/batch/row_state.h"

namespace item_state {

// The shift drops the remainder: 2047 bytes give "1 KB copied", 1023 give "0 KB copied".
QString kbCopied(std::uint32_t bytes) { return QString::number(bytes >> 10) + QStringLiteral(" KB copied"); }

QString encodingPercent(int percent) { return QStringLiteral("encoding %1%").arg(percent); }

bool isPickedUpByBeginConvert(const QString& state)
{
    return state == QStringView(kConvert) || state == QStringView(kCancel);
}

bool isFinal(const QString& state)
{
    return state == QStringView(kDone) || state == QStringView(kFailed) || state == QStringView(kSkip)
           || state == QStringView(kCancel);
}

QStringView textOf(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Done:
        return kDone;
    case RowOutcome::Skipped:
        return kSkip;
    case RowOutcome::Cancelled:
        return kCancel;
    case RowOutcome::Failed:
        // Breaking out instead of returning here lets a value outside the enumerators end as
        // "failed" too.
        break;
    }
    return kFailed;
}

QString keptText(QStringView state)
{
    for (QStringView fixed :
         {QStringView(kConvert), QStringView(kDontConvert), QStringView(kRunning), QStringView(kEncoding),
          QStringView(kDone), QStringView(kFailed), QStringView(kSkip), QStringView(kCancel)}) {
        // fromRawData wraps the characters without owning them, which holds because the fixed
        // texts live as long as the program.
        if (state == fixed)
            return QString::fromRawData(fixed.data(), fixed.size());
    }
    return state.toString();
}

} // namespace item_state
