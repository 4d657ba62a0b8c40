// A cover picture's header of any bytes: the reader stays inside them, knows only its three
// formats, and a palette's colours always come with the depth of its 8-bit RGB entries.

#include "tags/picture_size.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tags::PictureSize picture = tags::ReadPictureSize(bytes);
    const bool known = bytes.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8)) || bytes.starts_with("\xFF\xD8\xFF")
                       || bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a");
    if (!known && picture != tags::PictureSize{})
        std::abort();
    if (picture.colours != 0 && picture.depth != 24)
        std::abort();
    if (bytes.starts_with("GIF") && picture.colours > 256)
        std::abort();
    return 0;
}
