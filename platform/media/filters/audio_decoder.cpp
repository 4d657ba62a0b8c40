/*
 * Decodes compressed packets into PCM blocks and sends them downstream. Connecting the input opens
 * the codec session and settles the one PCM format that the output pin then offers. While running,
 * each packet goes through the session, its frames through the span cut and then the converter,
 * which writes into a shared pending block by way of reserve() and commit(). The stream ends
 * either when the source says so or when the span's last sample is reached, and finish() closes it
 * in both cases. The failed and span-ended flags stay set until onRun() clears them for the next
 * run.
 */
#include "platform/media/filters/audio_decoder.h"

#include "platform/media/filters/packet_sample.h"
#include "platform/media/media_errors.h"

#include <limits>

namespace media {
namespace {

// PCM is handed on in blocks of about this size: fewer, larger deliveries than one per frame.
constexpr std::size_t kDeliveryBytes = 64 * 1024;

} // namespace

HRESULT CAudioDecoder::finalConstruct()
{
    m_input = addInputPin(this, u"In");
    m_output = addOutputPin(this, u"Out");
    return m_input && m_output ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAudioDecoder::checkInputType(const AM_MEDIA_TYPE& mt)
{
    auto format = streamFormatOf(mt, MEDIATYPE_Audio);
    if (!format || !avcodec_find_decoder(format->codecpar->codec_id))
        return S_FALSE;
    return S_OK;
}

// The format is dereferenced unchecked because checkInputType() has already accepted this type. If
// no PCM format can be chosen the session is closed again, since outputType() and
// SetOutputFormat() take an open session to mean a usable m_format.
HRESULT CAudioDecoder::inputConnected(const MediaType& mt)
{
    const StreamFormat stream = *streamFormatOf(*mt.get(), MEDIATYPE_Audio);
    HRESULT hr = m_session.open(stream);
    if (FAILED(hr))
        return hr;
    hr = chooseFormat();
    if (FAILED(hr)) {
        m_session.close();
        return hr;
    }
    m_timeBase = stream.timeBase;
    m_startTime = stream.startTime;
    // A span set before the connection takes effect only here, once the sample rate, time base and
    // start time are known.
    cutSpan();
    return S_OK;
}

void CAudioDecoder::cutSpan()
{
    // The span is of the stream's own samples, before any change of rate.
    if (m_session.isOpen())
        m_cut.setSpan(m_span, m_session.context()->sample_rate, m_timeBase, m_startTime);
}

HRESULT CAudioDecoder::SetSpan(const DecodeSpan& span)
{
    if (!span.valid())
        return E_INVALIDARG;
    if (isRunning())
        return VFW_E_NOT_STOPPED;
    m_span = span;
    cutSpan();
    return S_OK;
}

// A requested value of 0 keeps the stream's own. Requests are skipped when the decoder reports no
// channels, so that such a stream is refused below.
HRESULT CAudioDecoder::chooseFormat()
{
    PcmFormat format = pcmFormatForDecoder(m_session.context());
    const int streamBits = format.bits;
    if (format.channels > 0) {
        if (m_requested.rate > 0)
            format.rate = m_requested.rate;
        if (m_requested.bits > 0)
            format.bits = m_requested.bits;
        if (m_requested.channels > 0)
            format.channels = m_requested.channels;
    }
    // The block size must fit the 16-bit field of a PCM wave format: 2 channels of 24 bits give 2
    // * 3 = 6 bytes.
    const long long blockAlign = static_cast<long long>(format.channels) * (format.bits / 8);
    if (format.channels <= 0 || format.rate <= 0 || blockAlign > std::numeric_limits<WORD>::max()) {
        // Without a known rate, channel count and width there is no PCM type to offer.
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    m_format = format;
    m_converter.setOutput(format, m_session.context()->ch_layout, format.bits < streamBits);
    return S_OK;
}

HRESULT CAudioDecoder::SetOutputFormat(const PcmOutputFormat& format)
{
    const bool valid = format.rate >= 0 && (format.bits == 0 || format.bits == 16 || format.bits == 24)
                       && (format.channels == 0 || format.channels == 1 || format.channels == 2);
    if (!valid)
        return E_INVALIDARG;
    // Once connected, the filter downstream relies on the type it was offered, so the format may
    // no longer change.
    if (m_output->isConnected())
        return VFW_E_ALREADY_CONNECTED;
    m_requested = format;
    return m_session.isOpen() ? chooseFormat() : S_OK;
}

void CAudioDecoder::inputDisconnected()
{
    m_session.close();
    m_format = PcmFormat();
}

HRESULT CAudioDecoder::outputType(int index, MediaType* type)
{
    if (index != 0 || !m_session.isOpen())
        return S_FALSE;
    *type = makePcmType(static_cast<WORD>(m_format.channels), static_cast<DWORD>(m_format.rate),
                        static_cast<WORD>(m_format.bits));
    return S_OK;
}

HRESULT CAudioDecoder::onRun()
{
    m_session.reset();
    m_converter.reset();
    m_cut.reset();
    m_pending.reset();
    m_pendingBytes = 0;
    m_failed = false;
    m_spanEnded = false;
    return S_OK;
}

// Returns the place just after the bytes already committed; they count only after commit(). A new
// block has room beyond the delivery threshold, so a request of the same size still fits while
// less than 64 KiB is pending.
BYTE* CAudioDecoder::reserve(std::size_t bytes)
{
    if (!m_pending) {
        // The last block comes back for reuse once everyone downstream has let go of it.
        m_pending = CMediaSample::createBuffer(kDeliveryBytes + bytes);
        if (!m_pending)
            return nullptr;
    }
    BYTE* base = m_pending->reserve(m_pendingBytes + bytes);
    return base ? base + m_pendingBytes : nullptr;
}

void CAudioDecoder::commit(std::size_t bytes) { m_pendingBytes += bytes; }

HRESULT CAudioDecoder::flushPending()
{
    if (!m_pending || m_pendingBytes == 0)
        return S_OK;
    m_pending->SetActualDataLength(static_cast<LONG>(m_pendingBytes));
    HRESULT hr = m_output->deliver(m_pending.get());
    m_pendingBytes = 0;
    // Writing into a block that is still held would change samples its holder has yet to read.
    if (m_pending->refCount() != 1)
        m_pending.reset(); // someone downstream kept it; start a fresh one
    return hr;
}

HRESULT CAudioDecoder::fail(HRESULT reason)
{
    m_failed = true;
    notifyEvent(EC_ERRORABORT, reason, 0);
    return reason;
}

// A null packet drains the codec. Results from downstream are kept apart from the session's own,
// because only the latter still need reporting through fail().
HRESULT CAudioDecoder::decode(const AVPacket* packet)
{
    HRESULT downstream = S_OK;
    HRESULT hr = m_session.decode(packet, [&](AVFrame* frame) -> HRESULT {
        if (m_cut.cuts())
            m_cut.trim(frame);
        HRESULT converted = m_converter.convert(frame, *this);
        if (FAILED(converted))
            return converted;
        // Tested after the conversion, so the last trimmed frame is in the pending block before
        // finish() sends it.
        if (m_cut.reachedEnd()) {
            m_spanEnded = true;
            downstream = finish();
            return downstream == S_OK ? S_FALSE : downstream;
        }
        if (m_pendingBytes >= kDeliveryBytes)
            downstream = flushPending();
        return downstream;
    });
    if (m_spanEnded && SUCCEEDED(downstream))
        return S_FALSE; // the stream has ended here; the source need send no more
    if (FAILED(downstream) || downstream == S_FALSE)
        return downstream; // the filter downstream has said so itself
    if (FAILED(hr))
        return fail(hr);
    return S_OK;
}

HRESULT CAudioDecoder::receive(IMediaSample* sample)
{
    if (!m_output->isConnected())
        return S_OK; // a stream nobody takes is not decoded
    if (m_failed)
        return VFW_E_WRONG_STATE;
    if (m_spanEnded)
        return S_FALSE;
    com::ComPtr<IPacketSample> packetSample;
    if (FAILED(sample->QueryInterface(IPacketSample::iid, packetSample.putVoid())))
        return fail(VFW_E_TYPE_NOT_ACCEPTED);
    return decode(packetSample->packet());
}

HRESULT CAudioDecoder::endOfStream()
{
    if (!m_output->isConnected() || m_failed || m_spanEnded)
        return S_OK;
    HRESULT hr = decode(nullptr);
    // Draining can itself reach the span's end; finish() has then already run, and S_FALSE means
    // success.
    if (hr != S_OK)
        return m_spanEnded && hr == S_FALSE ? S_OK : hr;
    // Asked first, because a stream that stops before the span's start also stops before its end.
    if (m_cut.cuts() && !m_cut.reachedStart())
        return fail(MEDIA_E_SPAN_STARTS_PAST_END);
    if (m_cut.cuts() && m_cut.endsPastStream())
        return fail(MEDIA_E_SPAN_ENDS_PAST_END);
    return finish();
}

// The order matters: draining adds PCM to the pending block, which must go out before the end of
// stream.
HRESULT CAudioDecoder::finish()
{
    HRESULT hr = m_converter.drain(*this);
    if (FAILED(hr))
        return fail(hr);
    hr = flushPending();
    if (hr != S_OK)
        return hr;
    m_pending.reset();
    return m_output->deliverEndOfStream();
}

} // namespace media
