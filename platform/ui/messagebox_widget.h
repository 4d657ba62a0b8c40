#pragma once
// The presenter a program with widgets installs (CWinApp does): message boxes as QMessageBox.

#include "platform/ui/messagebox.h"

#include <optional>

namespace ui {

// [any thread] With a QApplication on a real display (not offscreen or minimal): shows the box
// modally on the GUI thread, a caller on another thread waiting for the answer. Nothing without one.
std::optional<int> presentMessageBoxOnGui(const MessageBoxRecord& record);

} // namespace ui
