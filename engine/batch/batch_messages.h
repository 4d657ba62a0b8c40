#pragma once
// The messages by which the decode stage and the encode worker report to the main frame. Each
// handler returns 0.

#include "decode/messages.h" // WM_DECODE_EVENT, WM_DECODE_PROGRESS
#include "platform/ui/window.h"

// From the encode worker when it has ended: wParam its EncodeOutcome, lParam the batch it belongs to.
inline constexpr UINT WM_ENCODE_DONE = WM_APP + 100;
static_assert(WM_ENCODE_DONE == 0x8064);
// From the encode worker, sent: lParam points to its progress text ("encoding 48%"). The frame
// writes it into the worker's row (also after Stop Convert: the worker still encodes it). The
// worker sends its last progress before it reports its end, so no text can overwrite the row's
// final state.
inline constexpr UINT WM_ENCODE_PROGRESS = WM_APP + 101;
