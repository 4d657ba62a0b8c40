/*
 * Translates FFmpeg error numbers into HRESULTs and text. AVERROR negates an errno value, so
 * system errors can share the table, as the file writer's do.
 */
#include "platform/media/filters/ffmpeg_ptr.h"

#include "platform/media/media_errors.h"

#include <cerrno>

namespace media::ff {

HRESULT hresultFromAv(int error)
{
    switch (error) {
    case AVERROR(ENOMEM):
        return E_OUTOFMEMORY;
    case AVERROR(ENOENT):
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND_CODE);
    case AVERROR(EACCES):
    case AVERROR(EPERM):
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED_CODE);
    case AVERROR(ENOSPC):
        return HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL_CODE);
    case AVERROR_INVALIDDATA:
        return VFW_E_INVALID_FILE_FORMAT;
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
        return VFW_E_UNSUPPORTED_STREAM;
    // Unlisted codes, errno or FFmpeg's own, lose their detail here; errorText still describes the
    // original number.
    default:
        return E_FAIL;
    }
}

std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace media::ff
