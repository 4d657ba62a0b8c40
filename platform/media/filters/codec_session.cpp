/*
 * Manages the life of one FFmpeg decoder: open replaces whatever was there, reset prepares it for
 * another run, and close drops it.
 */
#include "platform/media/filters/codec_session.h"

#include "platform/media/media_errors.h"

namespace media {

HRESULT CodecSession::open(const StreamFormat& format)
{
    close();
    const AVCodec* codec = avcodec_find_decoder(format.codecpar->codec_id);
    if (!codec)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Built in locals and moved into the members after avcodec_open2 succeeds, so a failed open
    // leaves the session closed.
    ff::CodecContextPtr context(avcodec_alloc_context3(codec));
    ff::FramePtr frame(av_frame_alloc());
    if (!context || !frame)
        return E_OUTOFMEMORY;
    int err = avcodec_parameters_to_context(context.get(), format.codecpar);
    if (err < 0)
        return ff::hresultFromAv(err);
    context->pkt_timebase = format.timeBase;
    context->thread_count = 0; // as many as suit the codec, like the ffmpeg tool
    err = avcodec_open2(context.get(), codec, nullptr);
    if (err < 0)
        return ff::hresultFromAv(err);
    m_context = std::move(context);
    m_frame = std::move(frame);
    return S_OK;
}

void CodecSession::close()
{
    m_context.reset();
    m_frame.reset();
    m_damage = 0;
    m_decodedAFrame = false;
}

void CodecSession::reset()
{
    if (m_context)
        avcodec_flush_buffers(m_context.get());
    // Damage is judged per run; an old error must not decide the result at the next end of stream.
    m_damage = 0;
    m_decodedAFrame = false;
}

} // namespace media
