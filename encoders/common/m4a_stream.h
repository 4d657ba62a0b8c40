#pragma once
// M4aStream: one .m4a file written by a libavcodec encoder and the libavformat MP4 muxer, into the
// stream's own output file. The encoder's priming and the last frame's padding go into the edit
// list, so a decoder gives back as many sample frames as went in. A subclass names the encoder and
// sets its options (bit rate, sample width) in configure().
//
//   start()  -> configure(context) -> the encoder opens, the header is written
//   encode() -> whole encoder frames are sent, their packets written as they come
//   finish() -> the last short frame, the encoder drained, the trailer (moov) written
//
// Used by one thread at a time, as EncodeStream is.

#include "encoders/common/encode_stream.h"
#include "platform/media/filters/ffmpeg_ptr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace encoders {

class M4aStream : public EncodeStream {
public:
    static constexpr const char16_t* Extension = u".m4a";

    // codecName: the libavcodec encoder ("aac", "alac").
    M4aStream(std::u16string displayName, const FormatLimits& limits, const char* codecName);
    ~M4aStream() override;

protected:
    // [start] Sets what the encoder needs beyond rate and channels: sample_fmt, bit_rate,
    // bits_per_raw_sample. Empty on success, else the reason.
    virtual std::u16string configure(AVCodecContext& context) = 0;

    std::u16string start() override;
    bool encode(const std::int32_t* samples, std::size_t frames) override;
    bool finish() override;
    void abandon() override;

private:
    struct MuxerDeleter {
        void operator()(AVFormatContext* p) const { avformat_free_context(p); }
    };
    struct CustomIoDeleter {
        void operator()(AVIOContext* p) const;
    };

    // Sends pending sample frames [first, first + frames) as one encoder frame.
    bool sendFrame(std::size_t first, std::size_t frames);
    // Writes every packet the encoder has ready.
    bool writePackets();
    static int writeBytes(void* self, std::uint8_t* data, int size);
    static std::int64_t seekTo(void* self, std::int64_t offset, int whence);

    const char* m_codecName;
    media::ff::CodecContextPtr m_codec;
    std::unique_ptr<AVIOContext, CustomIoDeleter> m_io;
    std::unique_ptr<AVFormatContext, MuxerDeleter> m_muxer;
    media::ff::FramePtr m_frame;
    media::ff::PacketPtr m_packet;
    std::vector<std::int32_t> m_pending; // interleaved sample frames not yet a whole encoder frame
    std::int64_t m_nextPts = 0;
};

} // namespace encoders
