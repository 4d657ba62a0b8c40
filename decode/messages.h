#pragma once
// The window messages of decoding, as the main frame receives them.

#include "platform/media/wave_dest.h"
#include "platform/ui/window.h"

// From the graph manager, once DecodeGraph::Run has named the window: one per queued graph event;
// wParam unused, lParam 0. The handler takes the event with DecodeGraph::TakeEvent.
inline constexpr UINT WM_DECODE_EVENT = WM_APP + 500;
// From the WAV-writing filter, once DecodeGraph::Build has named the window: lParam holds the
// bytes written since its previous such message (unsigned 32-bit); wParam unused.
inline constexpr UINT WM_DECODE_PROGRESS = WM_APP + 334;

static_assert(WM_DECODE_EVENT == 0x81F4 && WM_DECODE_PROGRESS == 0x814E);
static_assert(WM_DECODE_PROGRESS == WAVEDEST_PROGRESS_MESSAGE, "the filter posts what the frame handles");
