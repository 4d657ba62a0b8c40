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
#include "platform/media/media_types.h"
#include "platform/ui/window.h"

#include <cstddef>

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

// Sees the samples the WAV-writing filter writes, as it writes them (after any format step before
// it), to measure them without a second decode. Not a COM object: whoever names it keeps it alive.
class PcmObserver {
public:
    // [streaming thread] Interleaved integer PCM in format (8-bit unsigned, 16, 24 or 32-bit signed
    // little-endian) in the order written, a frame possibly split between two calls; never bytes
    // that were cut off.
    virtual void pcmWritten(const WAVEFORMATEX& format, const BYTE* data, std::size_t length) = 0;

protected:
    ~PcmObserver() = default;
};

struct IWaveDestObserver : IUnknown {
    COM_INTERFACE_IID("6F1C2A8E-3B57-4D1E-9C0B-2E7A45D3B918");
    // [control thread, graph stopped] observer is told of every sample from the next run on; null
    // tells no one. The caller keeps observer alive until the graph has stopped or it is replaced.
    // Always S_OK.
    virtual HRESULT SetPcmObserver(PcmObserver* observer) = 0;
};
