/*
 * Keeps the window's frame and column widths as two comma-separated strings under
 * AppSettings::KeyPath and turns them back into a WindowGeometry. Writing and reading share one
 * field order, so both must change together. An unusable placement voids the whole result, while
 * unusable widths only leave columnWidths empty. Reading compares nothing with a screen;
 * FitOnScreen does that separately, on a frame the caller passes in.
 */
#include "app/frame/window_geometry.h"

#include "settings/app_settings.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

constexpr const char16_t* kPlacement = u"WindowPlacement";
constexpr const char16_t* kColumnWidths = u"ColumnWidths";

// Whole numbers of a comma-separated text; nothing when any part is not one.
std::optional<std::vector<int>> numbersOf(const std::u16string& text)
{
    std::vector<int> numbers;
    // Splitting an empty text gives one empty part, which toInt rejects, so empty text yields
    // nothing rather than an empty vector; "120,,80" fails the same way.
    for (const QString& part : QString::fromStdU16String(text).split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

} // namespace

std::optional<WindowGeometry> ReadWindowGeometry()
{
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto placement = FindValue(strings, kPlacement);
    if (placement == strings.end())
        return std::nullopt;
    const std::optional<std::vector<int>> p = numbersOf(placement->value);
    if (!p || p->size() != 5 || (*p)[2] <= 0 || (*p)[3] <= 0)
        return std::nullopt;
    WindowGeometry geometry;
    geometry.normal = QRect((*p)[0], (*p)[1], (*p)[2], (*p)[3]);
    geometry.maximized = (*p)[4] != 0;
    // An empty width list is written as empty text, which numbersOf refuses, so it comes back as
    // the empty default.
    if (const auto widths = FindValue(strings, kColumnWidths); widths != strings.end()) {
        if (const auto numbers = numbersOf(widths->value);
            numbers && std::all_of(numbers->begin(), numbers->end(), [](int w) { return w > 0; }))
            geometry.columnWidths = *numbers;
    }
    return geometry;
}

void WriteWindowGeometry(const WindowGeometry& geometry)
{
    const QRect& r = geometry.normal;
    QStringList widths;
    for (int w : geometry.columnWidths)
        widths << QString::number(w);
    const QString placement =
        QStringLiteral("%1,%2,%3,%4,%5").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(geometry.maximized ? 1 : 0);
    WriteStringValues(AppSettings::KeyPath, {{kPlacement, placement.toStdU16String()},
                                             {kColumnWidths, widths.join(u',').toStdU16String()}});
}

QRect FitOnScreen(const QRect& stored, const QRect& available)
{
    if (available.isEmpty())
        return stored;
    // The size is cut down first: std::clamp needs its upper bound not to fall below its lower
    // one.
    QRect fitted(stored.topLeft(), stored.size().boundedTo(available.size()));
    // QRect::right() is left + width - 1, hence the + 1: on a screen of left 0 and width 1920, a
    // frame 800 wide may start at 1919 - 800 + 1 = 1120 at most.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}
