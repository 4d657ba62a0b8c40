#pragma once
// UTF-16 <-> UTF-8 for the few places where a wide string meets a POSIX call (library paths).

#include <string>
#include <string_view>

namespace com {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Malformed bytes become U+FFFD.
std::u16string toUtf16(std::string_view text);

} // namespace com
