/*
 * Loads and stores one DWORD choice in the current user's registry, falling back to the default on
 * reading. readChoice only opens an existing key, while writeChoice creates it through
 * openSettingsKey.
 */
#include "encoders/common/choice_setting.h"

#include "platform/registry/registry.h"

#include <algorithm>

namespace encoders {
namespace {

// Opens the key or creates it; the caller must close a non-null result.
HKEY openSettingsKey(const ChoiceSetting& setting)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, setting.key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

} // namespace

DWORD readChoice(const ChoiceSetting& setting)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, setting.key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return setting.defaultValue;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegQueryValueExW(key, setting.valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    const bool listed = std::any_of(setting.choices.begin(), setting.choices.end(),
                                    [&](const Choice& c) { return c.value == value; });
    // All three must hold: the query succeeded, four bytes came back and the value is listed. With
    // the AAC bit-rate choices, a stored 100 is not listed and gives 192.
    return status == ERROR_SUCCESS && size == sizeof value && listed ? value : setting.defaultValue;
}

bool writeChoice(const ChoiceSetting& setting, DWORD value)
{
    HKEY key = openSettingsKey(setting);
    if (!key)
        return false;
    const LSTATUS status =
        RegSetValueExW(key, setting.valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace encoders
