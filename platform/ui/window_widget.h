#pragma once
// The widget behind a window handle, for any module of the process. A component library links
// its own copy of the handle table, so a handle it is given (an owner window) is found through
// the widget, which Qt keeps process-wide.

#include "platform/ui/window.h"

class QWidget;

namespace ui {

// [GUI thread] Marks widget as the one of hwnd; a null hwnd removes the mark (do so when the
// handle dies: each module counts its own handles, so only live windows may carry one).
void setWindowWidget(HWND hwnd, QWidget* widget);
// [GUI thread] The widget marked with hwnd; null for a null handle or when none is alive.
QWidget* widgetFromHandle(HWND hwnd);

} // namespace ui
