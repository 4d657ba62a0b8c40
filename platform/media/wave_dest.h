#pragma once
// The WAV-writing filter ("Wave Dest"): PCM audio in, a complete WAV byte stream out.
//
// Its input pin takes interleaved PCM (MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx
// with 8, 16, 24 or 32 bits) and refuses everything else. Its output pin gives MEDIATYPE_Stream /
// MEDIASUBTYPE_WAVE: the canonical 44-byte header, then the samples as received; at end of stream
// the header is sent again with the RIFF and data sizes filled in. A stream that would pass the
// 4 GiB RIFF limit is cut at the last whole frame that fits, the header is completed for what was
// written, and the filter raises EC_ERRORABORT with HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)
// instead of end of stream.

#include "platform/com/unknown.h"
#include "platform/ui/window.h"

inline constexpr CLSID CLSID_WavDest = com::guidLiteral("D99244B3-C802-433c-A0E9-A93562A792CA");

// Posted to the progress window: wParam 0, lParam the bytes sent downstream since the previous
// such message (unsigned 32-bit). At most about four a second while streaming, and one at end of
// stream with the rest, so the lParams add up to the file's length.
inline constexpr UINT WAVEDEST_PROGRESS_MESSAGE = WM_APP + 334;

struct IWaveDestProgress : IUnknown {
    COM_INTERFACE_IID("014BD4EA-0F95-4266-BC2D-A4BC630317C7");
    // [control thread] The window that gets WAVEDEST_PROGRESS_MESSAGE; null stops the messages.
    // Always S_OK; the messages are posted, a dead window is skipped quietly.
    virtual HRESULT SetProgressWindow(HWND hwnd) = 0;
};
