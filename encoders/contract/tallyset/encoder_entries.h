#pragma once
// The encoder list as the enumerator reads it: the data of every value of EncoderRegistryKey.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyset {

// Limits of one read: value names up to 127 characters, data up to 512 bytes with its NUL.
inline constexpr unsigned long EntryNameCapacity = 128;
inline constexpr unsigned long EntryDataCapacity = 512;

// [any thread] Every value's data in registry order, each up to its first NUL or the end of the
// data read. Stops at the first value that does not fit the limits: it and the values after it
// are left out. A missing key gives an empty list.
std::vector<std::u16string> readEncoderEntries();

// Splits at the first space: (before, after). Without a space: ("", whole entry).
std::pair<std::u16string_view, std::u16string_view> splitEntry(std::u16string_view entry);

} // namespace tallyset
