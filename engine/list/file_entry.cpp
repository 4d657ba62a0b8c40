/*
 * Formats the progress texts and derives a state's colour and eligibility for conversion from its
 * text alone.
 */
#include "engine/list/file_entry.h"

namespace item_state {

QString kbCopied(std::uint32_t bytes)
{
    // 1023 bytes show as 0, 2048 as 2.
    return QString::number(bytes >> 10) + QStringLiteral(" KB copied");
}

QString encodingPercent(int percent)
{
    return QStringLiteral("encoding %1%").arg(percent);
}

COLORREF textColour(const QString& state, COLORREF systemColour)
{
    for (const StateColour& entry : kStateColours) {
        if (state == QStringView(entry.text))
            return entry.colour;
    }
    // Progress texts such as "encoding 42%" match no entry and end here.
    return systemColour;
}

bool isPickedUpByBeginConvert(const QString& state)
{
    // Rows at "failed" or "done!" are therefore not taken again.
    return state == QStringView(kConvert) || state == QStringView(kCancel);
}

} // namespace item_state
