/*
 * Writes a WAV stream by wrapping incoming PCM in output samples whose times are byte offsets in
 * the file. The first sample of a run makes receive send a provisional header, then the data goes
 * out behind it; endOfStream or abortTooLarge sends the header once more at offset 0 with the real
 * sizes. m_dataBytes ties these steps together: it gives the next offset, the room left and the
 * sizes in the header. onRun resets the streaming state, and inputConnected must have stored the
 * format before data arrives.
 */
#include "platform/media/wavedest/wave_dest_filter.h"

#include "platform/media/base/media_sample.h"
#include "platform/media/media_errors.h"
#include "platform/media/wavedest/wav_header.h"

#include <cstring>

namespace media {
namespace {

// "A few times a second at most."
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

} // namespace

CWavDest::CWavDest() : FilterBase(CLSID_WavDest), m_dataLimit(kMaxWavDataBytes) {}

HRESULT CWavDest::finalConstruct()
{
    m_input = addInputPin(this, u"In");
    m_output = addOutputPin(this, u"Out");
    return m_input && m_output ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWavDest::SetProgressWindow(HWND hwnd)
{
    m_progressWindow = hwnd;
    return S_OK;
}

HRESULT CWavDest::SetPcmObserver(PcmObserver* observer)
{
    m_observer = observer;
    return S_OK;
}

HRESULT CWavDest::onRun()
{
    // Samples with nowhere to go would be lost while the graph reports success.
    if (m_input->isConnected() && !m_output->isConnected())
        return VFW_E_NOT_CONNECTED;
    m_headerSent = false;
    m_aborted = false;
    m_dataBytes = 0;
    m_unreported = 0;
    m_lastReport = std::chrono::steady_clock::now();
    return S_OK;
}

HRESULT CWavDest::checkInputType(const AM_MEDIA_TYPE& mt)
{
    return pcmFormatOf(mt) ? S_OK : S_FALSE;
}

HRESULT CWavDest::inputConnected(const MediaType& mt)
{
    // The result is dereferenced unchecked, so mt has to be a type that checkInputType accepts.
    m_format = *pcmFormatOf(*mt.get());
    // The limit is kept in whole frames so a cut file still ends on a frame.
    m_dataLimit = kMaxWavDataBytes - kMaxWavDataBytes % m_format.nBlockAlign;
    return S_OK;
}

HRESULT CWavDest::outputType(int index, MediaType* type)
{
    if (index != 0)
        return S_FALSE;
    *type = MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_WAVE, FORMAT_None, nullptr, 0);
    return S_OK;
}

// data points into the input sample's own buffer, so that sample is passed as keeper. The offset
// becomes the start time: the first 1000 data bytes span 44 to 1044.
HRESULT CWavDest::sendBytes(BYTE* data, LONG length, std::uint64_t offset, IUnknown* keeper)
{
    com::ComPtr<IMediaSample> out = CMediaSample::createView(data, length, keeper);
    if (!out)
        return E_OUTOFMEMORY;
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>(offset);
    REFERENCE_TIME end = start + length;
    out->SetTime(&start, &end);
    return m_output->deliver(out.get());
}

// The sizes come from m_dataBytes at the time of the call: zero data bytes before the first
// sample, the final count at the end.
HRESULT CWavDest::sendHeader()
{
    auto header = makeWavHeader(m_format, static_cast<std::uint32_t>(m_dataBytes));
    com::ComPtr<IMediaSample> sample = CMediaSample::createOwned(header.size());
    if (!sample)
        return E_OUTOFMEMORY;
    BYTE* p = nullptr;
    sample->GetPointer(&p);
    std::memcpy(p, header.data(), header.size());
    sample->SetActualDataLength(static_cast<LONG>(header.size()));
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = static_cast<REFERENCE_TIME>(header.size());
    sample->SetTime(&start, &end);
    HRESULT hr = m_output->deliver(sample.get());
    // Only the first delivered header adds to the progress; the later one overwrites the same 44
    // bytes, and counting it would make the total exceed the file's length.
    if (SUCCEEDED(hr) && !m_headerSent) {
        m_headerSent = true;
        countProgress(header.size(), false);
    }
    return hr;
}

HRESULT CWavDest::receive(IMediaSample* sample)
{
    // After a cut the header is already final, so further data is refused.
    if (m_aborted)
        return VFW_E_WRONG_STATE;
    HRESULT hr = S_OK;
    if (!m_headerSent && FAILED(hr = sendHeader()))
        return hr;

    BYTE* data = nullptr;
    hr = sample->GetPointer(&data);
    if (FAILED(hr))
        return hr;
    const LONG length = sample->GetActualDataLength();
    if (length <= 0)
        return S_OK;

    // m_dataBytes never passes m_dataLimit, so this cannot wrap. If the sample does not fit, room
    // is less than length and therefore also fits a LONG. With 100 bytes of room, a 400-byte
    // sample sends 100 and then aborts.
    const std::uint64_t room = m_dataLimit - m_dataBytes;
    const bool fits = static_cast<std::uint64_t>(length) <= room;
    const LONG sendable = fits ? length : static_cast<LONG>(room);
    if (sendable > 0) {
        hr = sendBytes(data, sendable, kWavHeaderSize + m_dataBytes, sample);
        if (FAILED(hr))
            return hr;
        // Counted only after delivery succeeded, so the final header and the observer cover just
        // the bytes that went downstream.
        m_dataBytes += static_cast<std::uint64_t>(sendable);
        if (PcmObserver* observer = m_observer.load())
            observer->pcmWritten(m_format, data, static_cast<std::size_t>(sendable));
        countProgress(static_cast<std::uint64_t>(sendable), false);
    }
    if (!fits)
        return abortTooLarge();
    return hr;
}

HRESULT CWavDest::abortTooLarge()
{
    // The header's own result is ignored here, because the run ends with the size error either
    // way.
    m_aborted = true;
    // What was written stays a valid WAV file; the graph learns that the stream was cut.
    sendHeader();
    countProgress(0, true);
    const HRESULT reason = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE_CODE);
    notifyEvent(EC_ERRORABORT, reason, 0);
    return reason;
}

HRESULT CWavDest::endOfStream()
{
    // The abort has already completed the header and raised its event, so end of stream is not
    // passed on.
    if (m_aborted)
        return S_OK;
    // Before any data this is the only header; after data it rewrites offset 0 with the sizes.
    HRESULT hr = sendHeader();
    countProgress(0, true);
    if (FAILED(hr))
        return hr;
    return m_output->deliverEndOfStream();
}

// Adds bytes to the unreported count and posts it once 250 ms have passed since the last report,
// or at once when final. The count restarts even when no window is set, so a window set later
// hears only of bytes from then on.
void CWavDest::countProgress(std::uint64_t bytes, bool final)
{
    m_unreported += bytes;
    const auto now = std::chrono::steady_clock::now();
    if (!final && now - m_lastReport < kProgressInterval)
        return;
    if (HWND window = m_progressWindow.load())
        PostMessageW(window, WAVEDEST_PROGRESS_MESSAGE, 0,
                     static_cast<LPARAM>(static_cast<std::uint32_t>(m_unreported)));
    m_unreported = 0;
    m_lastReport = now;
}

} // namespace media
