#include "platform/media/base/text.h"

namespace media {

std::u16string_view fileNameOf(std::u16string_view path)
{
    const auto slash = path.find_last_of(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

} // namespace media
