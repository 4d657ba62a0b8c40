#pragma once
// The main window's place on screen and its list's column widths, kept under the settings key
// between runs: written as the window closes, read back at start.
//
// Values: "WindowPlacement" (REG_SZ "x,y,width,height,maximized", the normal, unmaximized frame)
// and "ColumnWidths" (REG_SZ, the widths in pixels by column, comma-separated).

#include <QRect>

#include <optional>
#include <vector>

struct WindowGeometry {
    // The window's frame when it is not maximized, in screen pixels.
    QRect normal;
    bool maximized = false;
    // By column; fewer or more than the list has are matched from the first.
    std::vector<int> columnWidths;
};

// [GUI thread] What is stored; nothing when no placement is stored or it cannot be read (then the
// window keeps its default place). Column widths that cannot be read are left out.
std::optional<WindowGeometry> ReadWindowGeometry();
// [GUI thread] Stores geometry (under an overlay, as in wavory-convert, nothing is written).
void WriteWindowGeometry(const WindowGeometry& geometry);

// A stored frame moved and shrunk as needed to lie wholly on available (the screen's area for
// windows): a size larger than the screen becomes the screen's; a frame off the screen is moved
// back onto it.
QRect FitOnScreen(const QRect& stored, const QRect& available);
