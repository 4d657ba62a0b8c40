#pragma once
// Text helpers of the registry: the case folding used to compare names, and the rules a key or
// value name must follow to be stored.

#include <string>
#include <string_view>

namespace registry::detail {

char16_t foldCase(char16_t c);
bool sameName(std::u16string_view a, std::u16string_view b);
// The name with every unit folded: two names are the same name when their folded forms are equal.
std::u16string foldedName(std::u16string_view name);

// Names are stored as one line of text: no control characters, no lone surrogates.
bool isStorableName(std::u16string_view name);

} // namespace registry::detail
