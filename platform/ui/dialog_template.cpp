/*
 * Keeps dialog templates by id and turns their dialog units into pixels: the template's font comes
 * first, its metrics give the base units, and those scale each rectangle.
 */
#include "platform/ui/dialog_template.h"

#include <QApplication>
#include <QFontMetrics>

#include <cmath>
#include <map>

namespace ui {
namespace {

// MulDiv: value * numerator / denominator, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

std::map<UINT, DialogTemplate>& dialogTable()
{
    static std::map<UINT, DialogTemplate> table;
    return table;
}

} // namespace

QFont dialogFont(const DialogTemplate& tmpl)
{
    QFont font = QApplication::font();
    if (!tmpl.fontName.isEmpty() && tmpl.fontName != QLatin1String("MS Shell Dlg"))
        font.setFamily(tmpl.fontName);
    if (tmpl.pointSize > 0)
        font.setPointSize(tmpl.pointSize);
    return font;
}

DialogBaseUnits dialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so width / 26 is twice the average and (n + 1) / 2 rounds the
    // half: a width of 340 gives 13, then 7.
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QRect mapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    const int left = mulDiv(x, units.baseX, 4);
    const int top = mulDiv(y, units.baseY, 8);
    // Edges are scaled, not sizes, so controls that share an edge still meet: with baseX 6, x 1
    // and cx 1 give edges 2 and 3, a width of 1.
    const int right = mulDiv(x + cx, units.baseX, 4);
    const int bottom = mulDiv(y + cy, units.baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

void registerDialog(DialogTemplate tmpl)
{
    const UINT id = tmpl.id;
    dialogTable()[id] = std::move(tmpl);
}

const DialogTemplate* findDialog(UINT id)
{
    auto it = dialogTable().find(id);
    return it == dialogTable().end() ? nullptr : &it->second;
}

} // namespace ui
