/*
 * Packs FFmpeg stream and picture descriptions into the format block of a media type as raw bytes,
 * and unpacks them again; the readers give nullopt unless the GUIDs and the block size match
 * exactly.
 */
#include "platform/media/filters/stream_format.h"

#include <cstring>

namespace media {

MediaType makeStreamType(const GUID& major, const AVCodecParameters* codecpar, AVRational timeBase,
                         std::int64_t startTime)
{
    // Only the codecpar pointer goes into the block, not the parameters it points to.
    const StreamFormat block{codecpar, timeBase, startTime};
    return MediaType(major, MEDIASUBTYPE_FFmpegPacket, FORMAT_FFmpegStream, &block, sizeof block);
}

std::optional<StreamFormat> streamFormatOf(const AM_MEDIA_TYPE& mt, const GUID& major)
{
    // The exact size match keeps the memcpy below from reading past a shorter block.
    if (mt.majortype != major || mt.subtype != MEDIASUBTYPE_FFmpegPacket || mt.formattype != FORMAT_FFmpegStream
        || !mt.pbFormat || mt.cbFormat != sizeof(StreamFormat))
        return std::nullopt;
    StreamFormat block{};
    std::memcpy(&block, mt.pbFormat, sizeof block);
    // Refused here, so a returned StreamFormat has a non-null codecpar.
    if (!block.codecpar)
        return std::nullopt;
    return block;
}

MediaType makeVideoFrameType(const VideoFrameFormat& format)
{
    return MediaType(MEDIATYPE_Video, MEDIASUBTYPE_FFmpegFrame, FORMAT_FFmpegVideo, &format, sizeof format);
}

std::optional<VideoFrameFormat> videoFrameFormatOf(const AM_MEDIA_TYPE& mt)
{
    if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_FFmpegFrame || mt.formattype != FORMAT_FFmpegVideo
        || !mt.pbFormat || mt.cbFormat != sizeof(VideoFrameFormat))
        return std::nullopt;
    VideoFrameFormat format{};
    // Copied out rather than cast, since a byte pointer promises no alignment for the struct.
    std::memcpy(&format, mt.pbFormat, sizeof format);
    return format;
}

} // namespace media
