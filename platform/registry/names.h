#pragma once
// Text helpers of the registry: UTF-16 <-> UTF-8, the case folding used to compare names, and
// the rules a key or value name must follow to be stored.

#include <string>
#include <string_view>

namespace registry::detail {

// False when the text holds a lone surrogate (no UTF-8 form).
bool toUtf8(std::u16string_view text, std::string& out);
// False on anything but well-formed UTF-8 (overlong forms and encoded surrogates are refused).
bool toUtf16(std::string_view text, std::u16string& out);

char16_t foldCase(char16_t c);
bool sameName(std::u16string_view a, std::u16string_view b);

// Names are stored as one line of text: no control characters, no lone surrogates.
bool isStorableName(std::u16string_view name);

} // namespace registry::detail
