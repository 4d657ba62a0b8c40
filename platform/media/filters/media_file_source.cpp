#include "platform/media/filters/media_file_source.h"

#include "platform/media/filters/open_media.h"
#include "platform/media/filters/packet_sample.h"
#include "platform/media/filters/stream_format.h"
#include "platform/media/media_errors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

namespace media {
namespace {

// Whether packets read after a seek in this stream carry times that place their samples exactly:
// the time base must tell samples apart, and the demuxer must give true times after a seek, not
// estimates. Checked for these; any other source is read from its beginning to cut a span.
bool seeksToSamples(const AVFormatContext& context, const AVStream& stream)
{
    static constexpr std::string_view kExact[] = {"wav", "flac", "ape", "wv", "mp3", "ogg"};
    const std::string_view demuxer = context.iformat->name;
    const bool known = std::find(std::begin(kExact), std::end(kExact), demuxer) != std::end(kExact);
    const AVRational base = stream.time_base;
    return known && base.num > 0 && static_cast<std::int64_t>(base.num) * stream.codecpar->sample_rate <= base.den;
}

} // namespace

HRESULT CMediaFileSource::StreamPin::outputType(int index, MediaType* out)
{
    // The pin offers exactly one type; S_FALSE tells the caller that the list has ended.
    if (index != 0)
        return S_FALSE;
    *out = type;
    return S_OK;
}

CMediaFileSource::~CMediaFileSource()
{
    // The thread has to be finished before the pins go, because stream() delivers through them,
    // and destroying a std::thread that is still joinable terminates the process.
    Stop();
    removeAllPins();
}

HRESULT CMediaFileSource::Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    if (!pszFileName)
        return E_POINTER;
    if (m_context)
        return E_UNEXPECTED;
    ff::InputFormatContextPtr context;
    HRESULT hr = openMediaFile(pszFileName, &context);
    if (FAILED(hr))
        return hr;

    int audio = 0;
    int video = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* st = context->streams[i];
        const AVMediaType kind = st->codecpar->codec_type;
        if (kind != AVMEDIA_TYPE_AUDIO && kind != AVMEDIA_TYPE_VIDEO)
            continue;
        auto stream = std::make_unique<StreamPin>();
        stream->streamIndex = static_cast<int>(i);
        stream->timeBase = st->time_base;
        const bool isAudio = kind == AVMEDIA_TYPE_AUDIO;
        stream->startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        stream->type =
            makeStreamType(isAudio ? MEDIATYPE_Audio : MEDIATYPE_Video, st->codecpar, st->time_base, stream->startTime);
        const std::string label = (isAudio ? "Audio " : "Video ") + std::to_string(isAudio ? ++audio : ++video);
        stream->pin = addOutputPin(stream.get(), std::u16string(label.begin(), label.end()));
        if (!stream->pin)
            return E_OUTOFMEMORY;
        m_streams.push_back(std::move(stream));
    }
    context->interrupt_callback = {&CMediaFileSource::interruptRequested, this};
    m_context = std::move(context);
    return S_OK;
}

HRESULT CMediaFileSource::SetSpan(const DecodeSpan& span)
{
    if (!span.valid())
        return E_INVALIDARG;
    if (isRunning())
        return VFW_E_NOT_STOPPED;
    m_span = span;
    return S_OK;
}

const CMediaFileSource::StreamPin* CMediaFileSource::spanStream() const
{
    for (const auto& stream : m_streams)
        if (stream->active && m_context->streams[stream->streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return stream.get();
    return nullptr;
}

void CMediaFileSource::seekToSpan()
{
    m_landingLimit = AV_NOPTS_VALUE;
    const StreamPin* stream = spanStream();
    if (!stream)
        return;
    const AVCodecParameters* codecpar = m_context->streams[stream->streamIndex]->codecpar;
    const int rate = codecpar->sample_rate;
    if (rate <= 0)
        return;
    // A lossy decoder needs some audio before the span to settle to the samples a decode from the
    // beginning gives there; a lossless one gives the same samples from any frame.
    const AVCodecDescriptor* codec = avcodec_descriptor_get(codecpar->codec_id);
    const bool lossless = codec && (codec->props & AV_CODEC_PROP_LOSSLESS) && !(codec->props & AV_CODEC_PROP_LOSSY);
    const std::int64_t preroll = lossless ? 0 : std::max<std::int64_t>(codecpar->seek_preroll, rate / 2);
    const std::int64_t first = m_span.firstSample(rate);
    const std::int64_t from = std::max<std::int64_t>(0, first - preroll);
    if (from == 0 || !seeksToSamples(*m_context, *m_context->streams[stream->streamIndex]))
        return; // reading starts at the beginning anyway
    const AVRational perSample{1, rate};
    const std::int64_t target = stream->startTime + av_rescale_q(from, perSample, stream->timeBase);
    if (av_seek_frame(m_context.get(), stream->streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0) {
        av_seek_frame(m_context.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
        return;
    }
    m_landingLimit = stream->startTime + av_rescale_q(first, perSample, stream->timeBase);
}

bool CMediaFileSource::checkLanding(const AVPacket& packet)
{
    const StreamPin* stream = spanStream();
    if (m_landingLimit == AV_NOPTS_VALUE || !stream || packet.stream_index != stream->streamIndex)
        return true;
    const std::int64_t limit = m_landingLimit;
    m_landingLimit = AV_NOPTS_VALUE;
    if (packet.pts == AV_NOPTS_VALUE || packet.pts <= limit)
        return true;
    // Past the span's first sample: from the beginning, the slow way, rather than a sample short.
    av_seek_frame(m_context.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    return false;
}

// Follows libavformat's callback convention: 1 asks it to abandon a blocking operation, 0 lets it
// go on. The flag is atomic because one thread sets it while another reads it.
int CMediaFileSource::interruptRequested(void* self)
{
    return static_cast<CMediaFileSource*>(self)->m_stopRequested.load() ? 1 : 0;
}

HRESULT CMediaFileSource::onRun()
{
    if (!m_context)
        return VFW_E_NOT_CONNECTED;
    bool any = false;
    for (auto& stream : m_streams) {
        // Worked out anew for each run, since stream() clears the flag of a branch that finishes
        // early. No lock is needed because the thread has not started yet.
        stream->active = stream->pin->isConnected();
        any = any || stream->active;
    }
    // Streams nobody takes are not even demuxed.
    for (unsigned i = 0; i < m_context->nb_streams; ++i)
        m_context->streams[i]->discard = AVDISCARD_ALL;
    // The loop above also silences streams that have no StreamPin, such as subtitles; this one
    // turns back on just those with a connected pin.
    for (auto& stream : m_streams)
        if (stream->active)
            m_context->streams[stream->streamIndex]->discard = AVDISCARD_DEFAULT;
    if (!any)
        return S_OK;
    if (m_streamed) // a second run starts again from the beginning
        av_seek_frame(m_context.get(), -1, 0, AVSEEK_FLAG_BACKWARD);
    m_streamed = true;
    // Must be cleared before the thread starts, or the request left by the previous stop would end
    // the new run at once.
    m_stopRequested = false;
    try {
        m_thread = std::thread(&CMediaFileSource::stream, this);
    } catch (const std::system_error&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void CMediaFileSource::onStop()
{
    // The flag comes before the join, which would otherwise wait for the whole file to be
    // delivered. The streaming thread must not call this, since a thread cannot join itself.
    m_stopRequested = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CMediaFileSource::stream()
{
    ff::PacketPtr packet(av_packet_alloc());
    if (!packet) {
        notifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
        return;
    }
    std::size_t active = 0;
    for (auto& stream : m_streams)
        active += stream->active ? 1 : 0;
    const StreamPin* spanned = m_span.whole() ? nullptr : spanStream();
    if (spanned) {
        if (const long long stated = m_span.lengthMs(statedLengthMs(*spanned)); stated >= 0)
            notifyEvent(EC_STATED_LENGTH, static_cast<LONG_PTR>(stated), 0);
        seekToSpan();
    }

    while (active > 0 && !m_stopRequested.load()) {
        const int err = av_read_frame(m_context.get(), packet.get());
        if (err == AVERROR_EOF)
            break;
        if (err == AVERROR_EXIT || m_stopRequested.load())
            return;
        if (err < 0) {
            notifyEvent(EC_ERRORABORT, ff::hresultFromAv(err), 0);
            return;
        }
        if (!checkLanding(*packet)) {
            av_packet_unref(packet.get());
            continue;
        }
        for (auto& stream : m_streams) {
            if (stream->streamIndex != packet->stream_index || !stream->active)
                continue;
            com::ComPtr<IMediaSample> sample = CPacketSample::wrap(packet.get(), stream->timeBase);
            if (!sample) {
                notifyEvent(EC_ERRORABORT, E_OUTOFMEMORY, 0);
                return;
            }
            // S_FALSE or a failure: that branch wants no more (a failing filter has raised its
            // own abort event).
            if (stream->pin->deliver(sample.get()) != S_OK) {
                stream->active = false;
                --active;
            }
            break;
        }
        av_packet_unref(packet.get());
    }
    if (m_stopRequested.load())
        return;
    for (auto& stream : m_streams) {
        if (!stream->active)
            continue;
        if (const long long stated = statedLengthMs(*stream); stated >= 0 && stream.get() != spanned)
            notifyEvent(EC_STATED_LENGTH, static_cast<LONG_PTR>(stated), 0);
        stream->pin->deliverEndOfStream();
    }
}

long long CMediaFileSource::statedLengthMs(const StreamPin& stream) const
{
    // Only a length the file itself states (a frame count, a sample count, an index) can show
    // that audio is missing; a length guessed from the bit rate cannot.
    const AVStream* st = m_context->streams[stream.streamIndex];
    // An unset duration is AV_NOPTS_VALUE, which is negative, so the <= 0 test covers it too.
    if (m_context->duration_estimation_method != AVFMT_DURATION_FROM_STREAM || st->duration <= 0
        || st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        return -1;
    // For example, 441000 units of 1/44100 second give 10000 ms.
    return av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
}

} // namespace media
