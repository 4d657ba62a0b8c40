#pragma once
// Resources addressed by number, as the program's resource script gives them: menus,
// accelerators, toolbar layouts, strings, bitmaps and icons. The program registers its tables
// once at start-up; windows load them by number.

#include "platform/types/basic_types.h"

#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QString>

#include <vector>

namespace ui {

// One menu entry: a command (id != 0), a popup (items not empty) or a separator (neither).
// In text, '&' marks the access key and a tab starts the shortcut shown at the right.
struct MenuItem {
    QString text;
    UINT id = 0;
    std::vector<MenuItem> items;

    static MenuItem command(const QString& text, UINT id) { return {text, id, {}}; }
    static MenuItem popup(const QString& text, std::vector<MenuItem> items) { return {text, 0, std::move(items)}; }
    static MenuItem separator() { return {}; }
    bool isSeparator() const { return id == 0 && items.empty(); }
};

struct Accelerator {
    QKeySequence keys;
    UINT id;
};

// Button command ids in order; ID_SEPARATOR (0) for a gap.
struct ToolBarLayout {
    int width = 16;
    int height = 15;
    std::vector<UINT> buttons;
};

// [GUI thread, at start-up] Registration replaces what was there under the same number.
void registerMenu(UINT id, std::vector<MenuItem> items);
void registerAccelerators(UINT id, std::vector<Accelerator> table);
void registerToolBar(UINT id, ToolBarLayout layout);
void registerString(UINT id, const QString& text);
// Bitmaps and icons are image files; loading reads the file each time.
void registerImageFile(UINT id, const QString& path);

// [any thread after start-up] Null / empty when nothing is registered under id.
const std::vector<MenuItem>* findMenu(UINT id);
const std::vector<Accelerator>* findAccelerators(UINT id);
const ToolBarLayout* findToolBar(UINT id);
// The empty string when none.
QString loadString(UINT id);
bool hasString(UINT id);
// A null image when none or when the file cannot be read.
QImage loadBitmap(UINT id);
QIcon loadIcon(UINT id);

// A command's string is its status-bar prompt, a line break, then its tooltip (either may be missing).
QString commandPrompt(UINT id);
QString commandToolTip(UINT id);

} // namespace ui
