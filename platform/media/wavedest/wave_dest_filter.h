/*
 * Receives PCM on one pin and delivers a WAV byte stream on the other, acting as the handler for
 * both. Connecting the input fixes the format and data limit, running resets the streaming state,
 * and receive and endOfStream then drive the private send methods. Progress window and observer
 * can be set from another thread, so they are atomic.
 */
#pragma once
// The WAV-writing filter (see platform/media/wave_dest.h for what it promises).

#include "platform/media/base/filter_base.h"
#include "platform/media/wave_dest.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace media {

class CWavDest final : public FilterBase<CWavDest, IWaveDestProgress, IWaveDestObserver>,
                       private InputPinHandler,
                       private OutputPinHandler {
public:
    HRESULT SetProgressWindow(HWND hwnd) override;
    HRESULT SetPcmObserver(PcmObserver* observer) override;

    HRESULT finalConstruct();

private:
    friend class com::ComObject<CWavDest, IBaseFilter, IWaveDestProgress, IWaveDestObserver>;
    CWavDest();

    HRESULT onRun() override;

    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT inputConnected(const MediaType& mt) override;
    HRESULT receive(IMediaSample* sample) override;
    HRESULT endOfStream() override;
    HRESULT outputType(int index, MediaType* type) override;

    HRESULT sendHeader();
    HRESULT sendBytes(BYTE* data, LONG length, std::uint64_t offset, IUnknown* keeper);
    HRESULT abortTooLarge();
    void countProgress(std::uint64_t bytes, bool final);

    CInputPin* m_input = nullptr;
    COutputPin* m_output = nullptr;
    WAVEFORMATEX m_format{};
    // Most sample bytes one file may take, rounded down to whole frames of the connected format.
    std::uint64_t m_dataLimit;

    // Streaming state, touched only by the streaming thread while running.
    bool m_headerSent = false;
    bool m_aborted = false;
    // Sample bytes delivered in this run, without the header; the next write offset is this plus
    // 44.
    std::uint64_t m_dataBytes = 0;
    std::uint64_t m_unreported = 0;
    std::chrono::steady_clock::time_point m_lastReport;

    std::atomic<HWND> m_progressWindow{nullptr};
    std::atomic<PcmObserver*> m_observer{nullptr};
};

} // namespace media
