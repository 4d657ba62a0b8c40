/*
 * Forwards the media namespace's file name helper to the base library.
 */
#include "platform/media/base/text.h"

#include "platform/base/path_parts.h"

namespace media {

std::u16string_view fileNameOf(std::u16string_view path)
{
    return base::fileNameOf(path);
}

} // namespace media
