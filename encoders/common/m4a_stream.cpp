/*
 * Encodes queued PCM with libavcodec and muxes the packets into an M4A container, whose bytes
 * reach the stream's output file through two callbacks. start must succeed first, since the later
 * calls use the codec, muxer and I/O context it creates. encode fills a queue that sendFrame cuts
 * into encoder frames, and writePackets passes the resulting packets to the muxer. A running count
 * of sample frames supplies the timestamps. finish sends the remainder, drains the encoder,
 * completes the container and releases everything through abandon.
 */
#include "encoders/common/m4a_stream.h"

#include "encoders/common/vorbis_channel_order.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <cstdio>
#include <string>
#include <string_view>

namespace encoders {
namespace {

constexpr int IoBufferBytes = 64 * 1024;

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string avReason(int error) { return ascii(media::ff::errorText(error)); }

// The encoder's own layout for this many channels (ALAC declares its order), else the default one.
void chooseLayout(const AVCodec& codec, unsigned channels, AVChannelLayout& layout)
{
    // The list ends with an entry of zero channels, and an encoder that states no layouts has a
    // null list.
    for (const AVChannelLayout* each = codec.ch_layouts; each && each->nb_channels != 0; ++each) {
        if (each->nb_channels == static_cast<int>(channels)) {
            av_channel_layout_copy(&layout, each);
            return;
        }
    }
    av_channel_layout_default(&layout, static_cast<int>(channels));
}

} // namespace

// libavformat may have replaced the buffer given to avio_alloc_context, so the one freed is
// whichever the context holds now. It goes first, as avio_context_free releases only the context.
void M4aStream::CustomIoDeleter::operator()(AVIOContext* p) const
{
    // A custom context: its buffer is ours and there is nothing to close.
    av_freep(&p->buffer);
    avio_context_free(&p);
}

M4aStream::M4aStream(std::u16string displayName, const FormatLimits& limits, const char* codecName)
    : EncodeStream(std::move(displayName), limits),
      m_codecName(codecName)
{
}

M4aStream::~M4aStream() = default;

std::u16string M4aStream::start()
{
    const AVCodec* codec = avcodec_find_encoder_by_name(m_codecName);
    if (!codec)
        return u"this FFmpeg has no " + ascii(m_codecName) + u" encoder";
    m_codec.reset(avcodec_alloc_context3(codec));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_codec || !m_frame || !m_packet)
        return u"out of memory";
    AVCodecContext& context = *m_codec;
    context.sample_rate = static_cast<int>(format().rate);
    // One tick is one sample frame, so timestamps are plain sample counts: encoder frames of 1024
    // start at 0, 1024, 2048.
    context.time_base = AVRational{1, context.sample_rate};
    chooseLayout(*codec, format().channels, context.ch_layout);
    // Runs before avcodec_open2, after which the sample format can no longer be chosen.
    if (std::u16string refused = configure(context); !refused.empty())
        return refused;

    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, nullptr, "ipod", nullptr) < 0 || !muxer)
        return u"this FFmpeg has no M4A muxer";
    m_muxer.reset(muxer);
    // Must be set before the encoder opens: its configuration then goes into extradata, which
    // avcodec_parameters_from_context copies to the track.
    if (m_muxer->oformat->flags & AVFMT_GLOBALHEADER)
        context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int error = avcodec_open2(&context, codec, nullptr); error < 0)
        return ascii(m_codecName) + u" refused the stream (" + avReason(error) + u")";

    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferBytes));
    if (!buffer)
        return u"out of memory";
    // Both callbacks get this back as their first argument, so the object must keep its address
    // while m_io lives. Until the call succeeds nothing owns the buffer, hence the av_free on
    // failure.
    m_io.reset(avio_alloc_context(buffer, IoBufferBytes, 1, this, nullptr, &M4aStream::writeBytes, &M4aStream::seekTo));
    if (!m_io) {
        av_free(buffer);
        return u"out of memory";
    }
    m_muxer->pb = m_io.get();
    AVStream* stream = avformat_new_stream(m_muxer.get(), nullptr);
    if (!stream)
        return u"out of memory";
    // Only a request: avformat_write_header may settle on another unit, which is why writePackets
    // rescales.
    stream->time_base = context.time_base;
    if (const int error = avcodec_parameters_from_context(stream->codecpar, &context); error < 0)
        return avReason(error);
    // No "encoded by" atom of the muxer's own: the tags are the source's, or none when tags are off.
    m_muxer->flags |= AVFMT_FLAG_BITEXACT;
    // The muxer names the file only to check its extension.
    m_muxer->url = av_strdup("output.m4a");
    // The edit list counts in the movie's time scale: at the sample rate it ends on the very last
    // sample, where the default (milliseconds) rounds.
    media::ff::Dictionary options;
    // For example, 1001 sample frames at 44100 Hz last about 22.7 ms, which no whole number of
    // milliseconds expresses; in units of 1/44100 s they are exactly 1001.
    options.set("movie_timescale", std::to_string(context.sample_rate).c_str());
    if (const int error = avformat_write_header(m_muxer.get(), options.put()); error < 0)
        return u"the M4A muxer refused the stream (" + avReason(error) + u")";
    m_pending.clear();
    m_nextPts = 0;
    return {};
}

bool M4aStream::encode(const std::int32_t* samples, std::size_t frames)
{
    const std::size_t channels = format().channels;
    m_pending.insert(m_pending.end(), samples, samples + frames * channels);
    // A frame_size of 0 means the encoder takes any length. With 1024, 300 frames waiting and 2000
    // new ones, the loop sends from 0 and from 1024 and leaves 252 queued.
    const std::size_t frameSize = m_codec->frame_size > 0 ? static_cast<std::size_t>(m_codec->frame_size) : 4096;
    std::size_t sent = 0;
    while (m_pending.size() / channels - sent >= frameSize) {
        if (!sendFrame(sent, frameSize))
            return false;
        sent += frameSize;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(sent * channels));
    return true;
}

bool M4aStream::sendFrame(std::size_t first, std::size_t frames)
{
    AVFrame& frame = *m_frame;
    // The encoder may still reference the previous buffers, so they are let go and new ones
    // allocated, not overwritten. This also clears the fields, and av_frame_get_buffer needs
    // length, format and layout to size the planes.
    av_frame_unref(&frame);
    frame.nb_samples = static_cast<int>(frames);
    frame.format = m_codec->sample_fmt;
    frame.sample_rate = m_codec->sample_rate;
    if (av_channel_layout_copy(&frame.ch_layout, &m_codec->ch_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0)
        return false;
    const unsigned channels = format().channels;
    const unsigned bits = format().bitsPerSample;
    const std::int32_t* in = m_pending.data() + first * channels;
    // Planar, each sample at the top of the encoder's width (ALAC takes 24-bit samples in the top
    // bits of 32): the encoder frames carry exactly the source's bits.
    for (unsigned c = 0; c < channels; ++c) {
        if (frame.format == AV_SAMPLE_FMT_FLTP) {
            const float scale = floatScale(bits);
            auto* out = reinterpret_cast<float*>(frame.extended_data[c]);
            for (std::size_t f = 0; f < frames; ++f)
                out[f] = static_cast<float>(in[f * channels + c]) * scale;
        } else if (frame.format == AV_SAMPLE_FMT_S16P) {
            auto* out = reinterpret_cast<std::int16_t*>(frame.extended_data[c]);
            // Valid for sources of up to 16 bits, so configure must not pick this format for wider
            // ones. An 8-bit sample of 100 is shifted by 8 and becomes 25600.
            const unsigned shift = 16 - bits;
            for (std::size_t f = 0; f < frames; ++f)
                out[f] = static_cast<std::int16_t>(static_cast<std::uint32_t>(in[f * channels + c]) << shift);
        } else {
            auto* out = reinterpret_cast<std::int32_t*>(frame.extended_data[c]);
            // Every format but the two above is filled as 32-bit planar, so configure has to
            // choose among these three.
            const unsigned shift = 32 - bits;
            for (std::size_t f = 0; f < frames; ++f)
                out[f] = static_cast<std::int32_t>(static_cast<std::uint32_t>(in[f * channels + c]) << shift);
        }
    }
    frame.pts = m_nextPts;
    m_nextPts += static_cast<std::int64_t>(frames);
    // Packets are collected after each send, so the encoder has room and does not answer the next
    // frame with EAGAIN.
    return avcodec_send_frame(m_codec.get(), &frame) >= 0 && writePackets();
}

bool M4aStream::writePackets()
{
    for (;;) {
        const int got = avcodec_receive_packet(m_codec.get(), m_packet.get());
        // EAGAIN means the encoder wants more input, and EOF that it is drained after the null
        // frame; both end the loop normally.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        m_packet->stream_index = 0;
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_muxer->streams[0]->time_base);
        // Takes the packet's reference, leaving m_packet blank.
        if (av_write_frame(m_muxer.get(), m_packet.get()) < 0)
            return false;
    }
}

bool M4aStream::finish()
{
    // An MP4 track without samples is not read as a stream at all: an empty stream gets one
    // sample frame of silence, so its file is a valid, silent one.
    if (m_nextPts == 0 && m_pending.empty())
        m_pending.assign(format().channels, 0);
    const std::size_t rest = m_pending.size() / format().channels;
    bool ok = rest == 0 || sendFrame(0, rest);
    m_pending.clear();
    // The null frame starts draining, which brings out packets the encoder held back. They must be
    // written before the trailer, which indexes them.
    ok = ok && avcodec_send_frame(m_codec.get(), nullptr) >= 0 && writePackets();
    ok = ok && av_write_trailer(m_muxer.get()) >= 0;
    // Bytes may still sit in the I/O buffer; only after the flush does the context's error cover
    // the whole file.
    if (ok)
        avio_flush(m_io.get());
    ok = ok && m_io->error >= 0;
    abandon();
    return ok;
}

void M4aStream::abandon()
{
    // The muxer points to the I/O context, so it goes first. Null pointers are fine here, which
    // lets this follow a start that stopped halfway.
    m_muxer.reset();
    m_io.reset();
    m_codec.reset();
    m_frame.reset();
    m_packet.reset();
    m_pending.clear();
}

int M4aStream::writeBytes(void* self, std::uint8_t* data, int size)
{
    base::OutputFile& file = static_cast<M4aStream*>(self)->output();
    // The fallback to EIO matters because AVERROR(0) is 0, which would not read as a failure.
    if (!file.write(data, static_cast<std::size_t>(size)))
        return AVERROR(file.error() != 0 ? file.error() : EIO);
    return size;
}

std::int64_t M4aStream::seekTo(void* self, std::int64_t offset, int whence)
{
    base::OutputFile& file = static_cast<M4aStream*>(self)->output();
    // A size query is answered as unsupported, and seeking from the end is refused below. From
    // position 5000, SEEK_CUR with -100 gives 4900.
    if (whence & AVSEEK_SIZE)
        return -1;
    whence &= ~AVSEEK_FORCE;
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
        target += file.position();
    else if (whence != SEEK_SET)
        return -1;
    if (target < 0 || !file.seek(static_cast<std::uint64_t>(target)))
        return AVERROR(EIO);
    return target;
}

} // namespace encoders
