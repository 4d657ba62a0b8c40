#pragma once
// Dialog templates: the data of a dialog resource (caption, size and control rectangles in dialog
// units, font, control kinds, ids, styles) and the conversion of dialog units to pixels from the
// dialog font's metrics. Control order is creation order and tab order.

#include "platform/types/basic_types.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

// Window styles a template uses (the others are in wnd.h).
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
inline constexpr DWORD DS_SETFONT = 0x00000040;

// Button kinds (the low four bits of a button's style).
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;

inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;

inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;

inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;

inline constexpr int IDC_STATIC = -1;

namespace ui {

enum class ControlClass { Button, Edit, Static, ComboBox };

// One control: rectangle in dialog units relative to the client area's top-left corner. For an
// SS_ICON static, text is the icon's resource number.
struct DialogItem {
    int id = IDC_STATIC;
    ControlClass controlClass = ControlClass::Static;
    QString text;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0; // beyond WS_CHILD | WS_VISIBLE
};

struct DialogTemplate {
    UINT id = 0;
    QString caption;
    int cx = 0; // client area, dialog units
    int cy = 0;
    QString fontName;
    int pointSize = 8;
    DWORD style = 0;
    std::vector<DialogItem> items;
};

// Dialog base units: one horizontal dialog unit is baseX / 4 pixels, one vertical baseY / 8.
struct DialogBaseUnits {
    int baseX = 0;
    int baseY = 0;
};

// [GUI thread] The font a template asks for. "MS Shell Dlg" (the platform's dialog font) is the
// application's general font family; any other name is looked up as given.
QFont dialogFont(const DialogTemplate& tmpl);
// [GUI thread] Average character width of the alphabet (rounded) and the font's height.
DialogBaseUnits dialogBaseUnits(const QFont& font);
// Pixels for a rectangle in dialog units (each edge rounded, as the platform's MapDialogRect).
QRect mapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

// [GUI thread, at start-up] The dialog resources of this module (each library that links this one
// has its own table, as each has its own resources). Registration replaces a template of the same id.
void registerDialog(DialogTemplate tmpl);
// [GUI thread] Null when none is registered under id.
const DialogTemplate* findDialog(UINT id);

} // namespace ui
