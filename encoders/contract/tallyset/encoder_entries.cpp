/*
 * Reads the encoder list from the registry and splits its entries into their two ids. A missing
 * key and a key without values both give an empty vector. The ids are not checked here: the
 * enumerator parses them when it reaches the entry.
 */
#include "encoders/contract/tallyset/encoder_entries.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/registry/registry.h"

#include <algorithm>

namespace tallyset {

std::vector<std::u16string> readEncoderEntries()
{
    std::vector<std::u16string> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return entries;
    for (DWORD index = 0;; ++index) {
        WCHAR name[EntryNameCapacity];
        char16_t data[EntryDataCapacity / sizeof(char16_t)];
        // The call overwrites both sizes with the lengths it read, so each pass sets them back to
        // the full capacity.
        DWORD nameChars = EntryNameCapacity;
        DWORD dataBytes = EntryDataCapacity;
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, reinterpret_cast<BYTE*>(data),
                          &dataBytes) != ERROR_SUCCESS)
            break;
        // 148 bytes read become 74 characters, and the cut at the NUL leaves 73.
        const std::u16string_view read(data, std::min<DWORD>(dataBytes, EntryDataCapacity) / sizeof(char16_t));
        entries.emplace_back(read.substr(0, read.find(u'\0')));
    }
    RegCloseKey(key);
    return entries;
}

std::pair<std::u16string_view, std::u16string_view> splitEntry(std::u16string_view entry)
{
    const auto space = entry.find(u' ');
    if (space == std::u16string_view::npos)
        return {std::u16string_view(), entry};
    return {entry.substr(0, space), entry.substr(space + 1)};
}

} // namespace tallyset
