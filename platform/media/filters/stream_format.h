#pragma once
// The media types between the source and the decoders, and between the video decoder and the
// video renderer. They carry FFmpeg's own descriptions, so only filters of this library take them.

#include "platform/media/base/media_type.h"
#include "platform/media/filters/ffmpeg_ptr.h"

#include <cstdint>
#include <optional>

namespace media {

// Packets of one demuxed stream; majortype MEDIATYPE_Audio or MEDIATYPE_Video.
inline constexpr GUID MEDIASUBTYPE_FFmpegPacket = com::guidLiteral("8B4D7E04-C695-4309-B539-06E30931D471");
inline constexpr GUID FORMAT_FFmpegStream = com::guidLiteral("5605CE37-21E4-45B1-B002-FCA5EA9B2A61");
// Decoded pictures, packed (av_image_copy_to_buffer with alignment 1).
inline constexpr GUID MEDIASUBTYPE_FFmpegFrame = com::guidLiteral("0D90F9E8-F7F6-4AD1-A67C-A1E398D32FA7");
inline constexpr GUID FORMAT_FFmpegVideo = com::guidLiteral("BEE022D3-62E1-4B28-9413-0D89E8F40CAF");

// Format block of FORMAT_FFmpegStream. codecpar belongs to the source filter and is valid during
// the connection call only: a decoder copies it.
struct StreamFormat {
    const AVCodecParameters* codecpar;
    AVRational timeBase;
    // The time of the stream's first sample in timeBase (0 when the file names none): decoded
    // frames carry times on the same scale, so a frame's sample position is its time less this.
    std::int64_t startTime;
};

// Format block of FORMAT_FFmpegVideo.
struct VideoFrameFormat {
    int width;
    int height;
    int pixelFormat; // AVPixelFormat
};

MediaType makeStreamType(const GUID& major, const AVCodecParameters* codecpar, AVRational timeBase,
                         std::int64_t startTime);
std::optional<StreamFormat> streamFormatOf(const AM_MEDIA_TYPE& mt, const GUID& major);

MediaType makeVideoFrameType(const VideoFrameFormat& format);
std::optional<VideoFrameFormat> videoFrameFormatOf(const AM_MEDIA_TYPE& mt);

} // namespace media
