/*
 * Wraps the registry calls in short functions that take and return byte vectors and UTF-16
 * strings. The byte builders produce exactly what set stores and query returns, so a test can
 * compare whole vectors. A Key owns the handle that create puts into it and must outlive the calls
 * that use that handle. Failures come back as a status or as a shorter list, never as an exception
 * or a test failure raised here.
 */
#pragma once
// Small helpers shared by the registry tests.

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace regtest {

// Copies two bytes per unit in native byte order and adds no NUL, so u"ab" gives 4 bytes here and
// 6 through sz.
inline std::vector<BYTE> bytesOf(std::u16string_view text)
{
    std::vector<BYTE> data(text.size() * 2);
    std::memcpy(data.data(), text.data(), data.size());
    return data;
}

// A REG_SZ as the platform stores it: UTF-16 with its NUL.
inline std::vector<BYTE> sz(std::u16string text)
{
    text.push_back(u'\0');
    return bytesOf(text);
}

inline std::vector<BYTE> dword(DWORD number)
{
    std::vector<BYTE> data(4);
    std::memcpy(data.data(), &number, 4);
    return data;
}

// Binary mode keeps line endings as stored. A file that can't be opened reads as an empty string,
// just like an empty file.
inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Closes the key at scope end.
class Key {
public:
    Key() = default;
    ~Key()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Writing through this pointer does not close a handle already held, so use a fresh Key for
    // each open or create.
    HKEY* out() { return &m_key; }
    operator HKEY() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

inline LSTATUS create(HKEY parent, const char16_t* path, Key& key, DWORD* disposition = nullptr)
{
    return RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           key.out(), disposition);
}

inline LSTATUS set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data)
{
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

struct Stored {
    LSTATUS status = ERROR_SUCCESS;
    DWORD type = 0;
    std::vector<BYTE> data;
};

inline Stored query(HKEY key, const char16_t* name)
{
    Stored stored;
    DWORD size = 0;
    // The first call passes no buffer and learns only the type and size; the second fetches the
    // data into a vector of that size.
    stored.status = RegQueryValueExW(key, name, nullptr, &stored.type, nullptr, &size);
    if (stored.status != ERROR_SUCCESS)
        return stored;
    stored.data.resize(size);
    stored.status = RegQueryValueExW(key, name, nullptr, &stored.type, stored.data.data(), &size);
    stored.data.resize(size);
    return stored;
}

inline std::vector<std::u16string> valueNames(HKEY key)
{
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[REGISTRY_MAX_VALUE_NAME + 1];
        // Reset on each turn, because the call replaces the capacity with the length of the name,
        // without its NUL.
        DWORD cch = REGISTRY_MAX_VALUE_NAME + 1;
        // Any failure ends the list, not just the end of the values, so an invalid handle gives an
        // empty list.
        if (RegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, cch);
    }
    return names;
}

inline std::vector<std::u16string> subkeyNames(HKEY key)
{
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[REGISTRY_MAX_KEY_NAME + 1];
        DWORD cch = REGISTRY_MAX_KEY_NAME + 1;
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, cch);
    }
    return names;
}

} // namespace regtest
