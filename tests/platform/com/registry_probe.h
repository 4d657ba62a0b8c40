/*
 * Small wrappers that open a key, do one thing and close it again, so tests can look at or prepare
 * the registry without handling HKEYs. Paths are relative to HKEY_CLASSES_ROOT unless another root
 * is given, and a null value name means the key's default value. Failures come back as false or
 * nullopt, without the error code.
 */
#pragma once
// Direct registry reads and writes for tests that check or stage registrations.

#include "platform/registry/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace probe {

inline bool keyExists(const std::u16string& path, HKEY root = HKEY_CLASSES_ROOT)
{
    HKEY key = nullptr;
    // Any failure to open counts as absent, including a refusal of access.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A REG_SZ value up to its first NUL; nullopt when the key or value is missing or not a string.
inline std::optional<std::u16string> readString(const std::u16string& path, const char16_t* name = nullptr,
                                                HKEY root = HKEY_CLASSES_ROOT)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::u16string> result;
    // The first query passes no buffer and only learns type and size; the second fetches the data
    // into a buffer of that size.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::vector<BYTE> data(size);
        if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            std::u16string text(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(char16_t));
            // Stored text normally includes its NUL: 6 bytes become 3 units, and the cut leaves 2.
            // Without a NUL, find gives npos and the whole text is kept.
            result = text.substr(0, text.find(u'\0'));
        }
    }
    RegCloseKey(key);
    return result;
}

// Size in bytes of a value as stored; nullopt when missing.
inline std::optional<DWORD> valueSize(const std::u16string& path, const char16_t* name = nullptr,
                                      HKEY root = HKEY_CLASSES_ROOT)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD size = 0;
    // Asks for the size alone, so the value may be of any type.
    LSTATUS status = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::optional<DWORD>(size) : std::nullopt;
}

inline bool writeString(const std::u16string& path, const char16_t* name, const std::u16string& value,
                        HKEY root = HKEY_CLASSES_ROOT)
{
    HKEY key = nullptr;
    // Creates the key and any missing parents, or opens the key if it exists.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace probe
