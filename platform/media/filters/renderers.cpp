/*
 * Each renderer accepts exactly the media types whose format block the matching parser can read.
 */
#include "platform/media/filters/renderers.h"

#include "platform/media/filters/stream_format.h"

namespace media {

bool CAudioRenderer::accepts(const AM_MEDIA_TYPE& mt)
{
    return pcmFormatOf(mt).has_value();
}

bool CVideoRenderer::accepts(const AM_MEDIA_TYPE& mt)
{
    return videoFrameFormatOf(mt).has_value();
}

} // namespace media
