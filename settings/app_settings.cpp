/*
 * Reads and writes the user's settings as lists of named numbers and strings under a key of
 * HKEY_CURRENT_USER. A read enumerates the key's values, keeps those of the wanted type and then
 * lets the active overlay, if there is one, change the result; while an overlay is active, writes
 * are refused. The getters at the end build on these reads and turn missing or out-of-range values
 * into usable ones. Nothing is cached here, so each getter call goes to the registry again.
 */
#include "settings/app_settings.h"

#include "settings/settings_overlay.h"

#include <cstring>
#include <functional>

namespace {

using Collector = std::function<void(const RawRegistryValue&)>;

// On success the caller owns the key and must close it. Without an overlay even a read creates a
// missing key, so a first start yields an empty list and ERROR_SUCCESS; under an overlay the same
// case yields an error status.
LSTATUS openSettingsKey(const std::u16string& keyPath, HKEY* key)
{
    // Under an overlay the user's settings are only read: a missing key is not created.
    if (ActiveSettingsOverlay())
        return RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, key);
    return RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, key, nullptr);
}

LSTATUS enumerateValues(const std::u16string& keyPath, const Collector& collect)
{
    HKEY key = nullptr;
    if (const LSTATUS status = openSettingsKey(keyPath, &key); status != ERROR_SUCCESS)
        return status;
    for (DWORD index = 0;; ++index) {
        WCHAR name[AppSettings::NameCapacity];
        alignas(char16_t) BYTE data[AppSettings::DataCapacity];
        // Both lengths go in as capacities and come back as the sizes used, so they have to be set
        // anew for each value. Otherwise a short name would leave too little room for the next
        // one.
        DWORD nameChars = AppSettings::NameCapacity;
        DWORD dataBytes = AppSettings::DataCapacity;
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data, &dataBytes) != ERROR_SUCCESS)
            break;
        // The data pointer refers to the buffer of this pass; a collector must copy what it wants
        // to keep.
        collect(RawRegistryValue{std::u16string(name, nameChars), data, dataBytes, type});
    }
    return RegCloseKey(key);
}

// Appends what was read, with the overlay in use (if any) applied to it.
template <class Record>
LSTATUS readThroughOverlay(const std::u16string& keyPath, std::vector<Record>& list,
                           LSTATUS (*read)(const std::u16string&, std::vector<Record>&))
{
    const SettingsOverlay* overlay = ActiveSettingsOverlay();
    if (!overlay)
        return read(keyPath, list);
    // Read into a list of its own, so that the overlay never touches records the caller's list
    // already held. The overlay is applied even when the read failed, for instance because the key
    // is missing; the status still reports that failure.
    std::vector<Record> stored;
    const LSTATUS status = read(keyPath, stored);
    ApplySettingsOverlay(*overlay, keyPath, stored);
    list.insert(list.end(), stored.begin(), stored.end());
    return status;
}

LSTATUS readStoredDwords(const std::u16string& keyPath, std::vector<DwordValue>& list)
{
    return enumerateValues(keyPath, [&list](const RawRegistryValue& raw) {
        // Fewer than four bytes hold no whole DWORD: such a value counts as absent.
        if (raw.type != REG_DWORD || raw.size < sizeof(DWORD))
            return;
        // Copied bytewise, as the data is a plain byte buffer; of a longer value the first four
        // bytes count.
        DWORD value = 0;
        std::memcpy(&value, raw.data, sizeof value);
        list.push_back(DwordValue{raw.name, value});
    });
}

LSTATUS readStoredStrings(const std::u16string& keyPath, std::vector<StringValue>& list)
{
    return enumerateValues(keyPath, [&list](const RawRegistryValue& raw) {
        if (raw.type != REG_SZ)
            return;
        // Never past the data returned: a value stored without its NUL ends with its data.
        std::u16string text(raw.size / sizeof(char16_t), u'\0');
        // Whole characters only: 7 bytes of data give 3 characters, and the odd byte is dropped.
        std::memcpy(text.data(), raw.data, text.size() * sizeof(char16_t));
        // Cuts at the first NUL. Six bytes holding "ab" and a NUL give 3 characters, then 2; with
        // no NUL, find returns npos and min keeps the full length.
        text.resize(std::min(text.size(), text.find(u'\0')));
        list.push_back(StringValue{raw.name, std::move(text)});
    });
}

} // namespace

// Appends without clearing, so a list used for two reads holds the records of both.
LSTATUS ReadDwordValues(const std::u16string& keyPath, std::vector<DwordValue>& list)
{
    return readThroughOverlay(keyPath, list, &readStoredDwords);
}

LSTATUS ReadStringValues(const std::u16string& keyPath, std::vector<StringValue>& list)
{
    return readThroughOverlay(keyPath, list, &readStoredStrings);
}

// Sets the listed values only; others already under the key stay as they are. The overlay check
// comes before the key is opened, because opening could create it.
LSTATUS WriteDwordValues(const std::u16string& keyPath, const std::vector<DwordValue>& list)
{
    if (ActiveSettingsOverlay())
        return ERROR_ACCESS_DENIED;
    HKEY key = nullptr;
    if (const LSTATUS status = openSettingsKey(keyPath, &key); status != ERROR_SUCCESS)
        return status;
    for (const DwordValue& record : list)
        RegSetValueExW(key, record.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&record.value),
                       sizeof record.value);
    RegCloseKey(key);
    return ERROR_SUCCESS;
}

LSTATUS WriteStringValues(const std::u16string& keyPath, const std::vector<StringValue>& list)
{
    if (ActiveSettingsOverlay())
        return ERROR_ACCESS_DENIED;
    HKEY key = nullptr;
    if (const LSTATUS status = openSettingsKey(keyPath, &key); status != ERROR_SUCCESS)
        return status;
    // The size is in bytes and includes the closing NUL: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    for (const StringValue& record : list)
        RegSetValueExW(key, record.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(record.value.c_str()),
                       static_cast<DWORD>((record.value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return ERROR_SUCCESS;
}

// Three outcomes: with no FolderOpt stored, folder is left untouched and the caller's own default
// stands; 0 empties it; any other number gives the stored Folder, or an empty string if that is
// missing.
void GetOutputFolder(std::u16string& folder)
{
    std::vector<DwordValue> dwords;
    ReadDwordValues(AppSettings::KeyPath, dwords);
    const auto folderOpt = FindValue(dwords, AppSettings::FolderOpt);
    if (folderOpt == dwords.end())
        return;
    if (folderOpt->value == 0) {
        folder.clear();
        return;
    }
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto stored = FindValue(strings, AppSettings::Folder);
    folder = stored != strings.end() ? stored->value : std::u16string();
}

int GetFilesAtOnce()
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto files = FindValue(numbers, AppSettings::FilesAtOnce);
    if (files == numbers.end() || files->value == 0)
        return 1;
    // Limited while still unsigned: 0xFFFFFFFF becomes 1024, where a cast first would make it -1.
    // The result is thus between 1 and 1024.
    return static_cast<int>(std::min<DWORD>(files->value, 1024));
}

WavFormatSetting GetWavFormat()
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    // Gives 0 for a value that is absent or not allowed, each field on its own: a stored 44100, 20
    // and 2 yield rate 44100, bits 0 and channels 2.
    const auto stored = [&](const char16_t* name, auto allowed) -> int {
        const auto value = FindValue(numbers, name);
        return value != numbers.end() && allowed(value->value) ? static_cast<int>(value->value) : 0;
    };
    WavFormatSetting format;
    format.rate = stored(AppSettings::SampleRate, [](DWORD v) { return v >= 8000 && v <= 384000; });
    format.bits = stored(AppSettings::BitsPerSample, [](DWORD v) { return v == 16 || v == 24; });
    format.channels = stored(AppSettings::Channels, [](DWORD v) { return v == 1 || v == 2; });
    return format;
}
