#pragma once
// The widget behind a window handle, for any module of the process. A component library links
// its own copy of the window classes, so it cannot reach another module's CWnd behind a handle it
// is given (an owner window); it finds the widget instead, which Qt keeps process-wide.

#include "platform/ui/window.h"

class QWidget;

namespace ui {

// [GUI thread] Marks widget as the one of hwnd; a null hwnd removes the mark (when the handle dies).
void setWindowWidget(HWND hwnd, QWidget* widget);
// [GUI thread] The widget marked with hwnd; null for a null handle or when none is alive.
QWidget* widgetFromHandle(HWND hwnd);

} // namespace ui
