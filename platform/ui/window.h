#pragma once
// Window handles and messages across threads, on QtCore.
//
// An HWND is an opaque id of a live window. PostMessage is thread-safe and queued; posting to a
// dead handle fails quietly (FALSE). SendMessage from the window's own thread is a direct call;
// from another thread it runs on the window's thread while the caller waits. Hazard: the GUI
// thread must never block on a worker that may be sending to it.

#include "platform/types/basic_types.h"

#include <cstdint>

using HWND = struct HWND__*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM(low) | (WPARAM(high) << 16); }

// [any thread] Queues the message for the window's thread. FALSE when hwnd is not a live window.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// [any thread] Runs the window's handler for msg and gives its result; 0 for a dead window, and
// 0 when the window dies before the message was handled.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// [any thread]
BOOL IsWindow(HWND hwnd);
// [window's thread] Starts or restarts the window's timer id: WM_TIMER with wParam = id every
// elapse ms until KillTimer. Gives id, or 0 when hwnd is not a live window of this thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* unusedTimerProc);
// [window's thread] FALSE when no such timer runs.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

#define PostMessage PostMessageW
#define SendMessage SendMessageW
