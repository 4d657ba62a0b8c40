/*
 * Copies the encoder list out of the registry and cuts single entries in two. readEncoderEntries
 * walks the values by index and returns strings of its own, so the key is closed before they are
 * used. splitEntry takes one such string apart without checking what the parts contain.
 */
#include "encoders/contract/tallyset/encoder_entries.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/registry/registry.h"

#include <algorithm>

namespace tallyset {

namespace {

// Room enough for a valid entry's name and data; a longer value grows the buffers.
constexpr DWORD kFirstNameCapacity = 128;
constexpr DWORD kFirstDataCapacity = 512;

} // namespace

std::vector<std::u16string> readEncoderEntries()
{
    std::vector<std::u16string> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return entries;
    std::u16string name(kFirstNameCapacity, u'\0');
    std::vector<BYTE> data(kFirstDataCapacity);
    // The index moves on only after a successful read, so a value that did not fit is read again:
    // 700 bytes of data fail against 512, then fit in 1024.
    for (DWORD index = 0;;) {
        DWORD nameChars = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size());
        DWORD type = 0;
        const LSTATUS status =
            RegEnumValueW(key, index, name.data(), &nameChars, nullptr, &type, data.data(), &dataBytes);
        if (status == ERROR_MORE_DATA) {
            // Either size may be the one that did not fit; each says what it needs.
            name.resize(std::max<std::size_t>(name.size(), nameChars + 1));
            data.resize(std::max<std::size_t>(data.size() * 2, dataBytes));
            continue;
        }
        if (status != ERROR_SUCCESS)
            break;
        // Counts whole UTF-16 units, so 7 bytes give 3 and the odd byte is dropped.
        const std::u16string_view read(reinterpret_cast<const char16_t*>(data.data()), dataBytes / sizeof(char16_t));
        entries.emplace_back(read.substr(0, read.find(u'\0')));
        ++index;
    }
    RegCloseKey(key);
    return entries;
}

std::pair<std::u16string_view, std::u16string_view> splitEntry(std::u16string_view entry)
{
    // Both parts are views into the caller's characters and must not outlive them.
    const auto space = entry.find(u' ');
    if (space == std::u16string_view::npos)
        return {std::u16string_view(), entry};
    return {entry.substr(0, space), entry.substr(space + 1)};
}

} // namespace tallyset
