#pragma once
// The encoder list as the enumerator reads it: the data of every value of EncoderRegistryKey.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyset {

// [any thread] Every value's data in registry order, each up to its first NUL or the end of its
// data, whatever the length of its name or data (a long entry is no reason to hide the entries
// after it; one that is no entry fails on its own in Next). Stops at the first value that cannot be
// read (the list changed meanwhile, or the registry cannot be read). A missing key gives an empty
// list.
std::vector<std::u16string> readEncoderEntries();

// Splits at the first space: (before, after). Without a space: ("", whole entry).
std::pair<std::u16string_view, std::u16string_view> splitEntry(std::u16string_view entry);

} // namespace tallyset
