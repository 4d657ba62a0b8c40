#pragma once
// One opened libavcodec decoder and its send/receive loop, shared by the decoder filters.

#include "platform/media/filters/ffmpeg_ptr.h"
#include "platform/media/filters/stream_format.h"

namespace media {

class CodecSession {
public:
    // [control thread] Copies the stream's parameters and opens its decoder. VFW_E_TYPE_NOT_ACCEPTED
    // when FFmpeg has no decoder for it, else FFmpeg's failure as a status.
    HRESULT open(const StreamFormat& format);
    // [control thread]
    void close();
    bool isOpen() const { return static_cast<bool>(m_context); }
    AVCodecContext* context() const { return m_context.get(); }
    // [control thread] Forgets everything buffered, for a new run.
    void reset();

    // [streaming thread] Sends pkt (null: end of stream, drains the decoder) and passes each frame
    // that comes out to onFrame, which returns S_OK to go on. Returns S_OK, onFrame's first other
    // result, or a decoding failure.
    template <class OnFrame>
    HRESULT decode(const AVPacket* pkt, OnFrame&& onFrame);

private:
    ff::CodecContextPtr m_context;
    ff::FramePtr m_frame;
};

template <class OnFrame>
HRESULT CodecSession::decode(const AVPacket* pkt, OnFrame&& onFrame)
{
    int err = avcodec_send_packet(m_context.get(), pkt);
    for (;;) {
        // Frames first; a decoder that refused the packet for being full takes it afterwards.
        for (;;) {
            const int got = avcodec_receive_frame(m_context.get(), m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (got < 0)
                return ff::hresultFromAv(got);
            const HRESULT hr = onFrame(m_frame.get());
            av_frame_unref(m_frame.get());
            if (hr != S_OK)
                return hr;
        }
        if (err != AVERROR(EAGAIN))
            break;
        err = avcodec_send_packet(m_context.get(), pkt);
    }
    if (err < 0 && err != AVERROR_EOF)
        return ff::hresultFromAv(err);
    return S_OK;
}

} // namespace media
