#pragma once
// UTF-16 to UTF-8, for the places where a path goes to POSIX or FFmpeg.

#include <string>
#include <string_view>

namespace media {

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The last component of a '/'-separated path.
std::u16string_view fileNameOf(std::u16string_view path);

} // namespace media
