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
    // result, or a decoding failure. A packet the decoder finds damaged is passed over, as players
    // and the ffmpeg tool do, so a few bad bytes do not cost the whole file; a stream that ends
    // without a single good frame after such packets fails with that damage as its status.
    template <class OnFrame>
    HRESULT decode(const AVPacket* pkt, OnFrame&& onFrame);

private:
    ff::CodecContextPtr m_context;
    ff::FramePtr m_frame;
    // The last damage passed over in this run (an AVERROR), and whether any frame came out.
    int m_damage = 0;
    bool m_decodedAFrame = false;
};

// A decoder's verdict on one packet's data, as opposed to running out of memory or having nothing
// to give yet.
inline bool isPacketDamage(int err)
{
    return err < 0 && err != AVERROR(EAGAIN) && err != AVERROR_EOF && err != AVERROR(ENOMEM);
}

template <class OnFrame>
HRESULT CodecSession::decode(const AVPacket* pkt, OnFrame&& onFrame)
{
    // More errors in one call than a decoder holds packets: it is stuck, not reporting damage.
    constexpr int kMostErrorsPerCall = 256;
    int errors = 0;

    int err = avcodec_send_packet(m_context.get(), pkt);
    if (isPacketDamage(err)) {
        m_damage = err;
        err = 0;
    }
    for (;;) {
        // Frames first; a decoder that refused the packet for being full takes it afterwards.
        for (;;) {
            const int got = avcodec_receive_frame(m_context.get(), m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                break;
            if (isPacketDamage(got)) { // threaded decoders report a packet's damage here
                m_damage = got;
                if (++errors > kMostErrorsPerCall)
                    return ff::hresultFromAv(got);
                continue;
            }
            if (got < 0)
                return ff::hresultFromAv(got);
            m_decodedAFrame = true;
            const HRESULT hr = onFrame(m_frame.get());
            av_frame_unref(m_frame.get());
            if (hr != S_OK)
                return hr;
        }
        if (err != AVERROR(EAGAIN))
            break;
        err = avcodec_send_packet(m_context.get(), pkt);
        if (isPacketDamage(err)) {
            m_damage = err;
            err = 0;
        }
    }
    if (err < 0 && err != AVERROR_EOF)
        return ff::hresultFromAv(err);
    if (!pkt && m_damage != 0 && !m_decodedAFrame)
        return ff::hresultFromAv(m_damage);
    return S_OK;
}

} // namespace media
