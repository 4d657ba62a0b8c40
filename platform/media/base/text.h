#pragma once
// Path helpers for naming filters.

#include <string_view>

namespace media {

// The last component of a '/'-separated path.
std::u16string_view fileNameOf(std::u16string_view path);

} // namespace media
