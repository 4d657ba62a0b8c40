#pragma once
// The messages by which the decode stage and the encode worker report to the main frame. Each
// handler returns 0.

#include "platform/ui/window.h"

inline constexpr UINT WM_ENCODE_DONE = WM_APP + 100;     // from the encode worker; wParam, lParam 0
inline constexpr UINT WM_DECODE_PROGRESS = WM_APP + 334; // from the WAV-writing filter; lParam = bytes
inline constexpr UINT WM_DECODE_EVENT = WM_APP + 500;    // from the graph manager, per graph event
