/*
 * Looks up a state's colour by exact, case-sensitive comparison; the first matching table entry
 * wins.
 */
#include "app/list/file_entry.h"

namespace item_state {

COLORREF textColour(const QString& state, COLORREF systemColour)
{
    for (const StateColour& entry : kStateColours) {
        if (state == QStringView(entry.text))
            return entry.colour;
    }
    return systemColour;
}

} // namespace item_state
