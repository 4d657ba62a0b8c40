#pragma once
// The message by which the folder search hands its rows to the main frame.

#include "platform/ui/window.h"

// Sent by the folder-search thread: wParam points to a slice of its rows (const
// std::vector<FoundRow>*: each row made, sheets read, with the folder searched it was found under;
// unchanged while the sender waits), lParam is the index of the first row still to add. The frame
// appends rows from there for a short while and gives the index after the last one added (more than
// lParam), or 0 when it takes no more rows (the window is closing).
inline constexpr UINT WM_ADD_FOUND_FILES = WM_APP + 200;
