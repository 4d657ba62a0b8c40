/*
 * Walks the current user's registry tree into text lines, and creates, writes or deletes keys
 * under the same root. The dump recurses from the root, renders each value by its type and sorts
 * once the walk is done. The typed writers only turn their argument into bytes and pass them to
 * setRaw, which opens or creates the key. Failed registry calls throw std::runtime_error, except
 * while deleting.
 */
#include "registry_dump.h"

#include "platform/base/utf.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace regtest {
namespace {

std::string hexBytes(const BYTE* data, DWORD size)
{
    std::string out;
    char buf[4];
    for (DWORD i = 0; i < size; ++i) {
        // Four chars hold the longest piece: a comma, two hex digits and the NUL. Bytes 01 00
        // become "01,00".
        std::snprintf(buf, sizeof buf, "%s%02x", i ? "," : "", data[i]);
        out += buf;
    }
    return out;
}

std::string renderData(DWORD type, const std::vector<BYTE>& data)
{
    if (type == REG_SZ) {
        // Halving rounds down, so three bytes give one character and the "+odd byte" mark below.
        std::u16string text(data.size() / 2, u'\0');
        std::copy_n(data.data(), text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
        std::string out = "sz:";
        for (char16_t c : text)
            out += c ? base::toUtf8(std::u16string_view(&c, 1)).value_or("\\u" + std::to_string(unsigned(c))) : std::string("\\0");
        if (data.size() % 2)
            out += "+odd byte";
        return out;
    }
    return "type" + std::to_string(type) + ":" + hexBytes(data.data(), static_cast<DWORD>(data.size()));
}

void dumpKey(HKEY key, const std::string& path, std::vector<std::string>& lines)
{
    // The root has an empty path and so gets no line of its own.
    if (!path.empty())
        lines.push_back(path);
    for (DWORD index = 0;; ++index) {
        WCHAR name[16384];
        DWORD nameChars = 16384;
        DWORD type = 0;
        DWORD size = 0;
        // With no data buffer, this call only reports the type and the data size.
        LSTATUS status = RegEnumValueW(key, index, name, &nameChars, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("RegEnumValueW failed");
        // The two extra bytes keep the buffer non-empty even for a value without data; the resize
        // below drops them.
        std::vector<BYTE> data(size + 2);
        // The first call replaced the capacity with the name's length, so it must be reset.
        nameChars = 16384;
        status = RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &size);
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("RegEnumValueW failed");
        data.resize(size);
        const std::string valueName = nameChars ? *base::toUtf8(std::u16string_view(name, nameChars)) : "@";
        lines.push_back(path + " | " + valueName + " = " + renderData(type, data));
    }
    for (DWORD index = 0;; ++index) {
        // Key names have at most 255 characters, plus the NUL.
        WCHAR name[256];
        DWORD nameChars = 256;
        LSTATUS status = RegEnumKeyExW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            throw std::runtime_error("RegEnumKeyExW failed");
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS)
            throw std::runtime_error("RegOpenKeyExW failed");
        const std::string childName = *base::toUtf8(std::u16string_view(name, nameChars));
        dumpKey(child, path.empty() ? childName : path + "\\" + childName, lines);
        RegCloseKey(child);
    }
}

HKEY createKey(const std::u16string& key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("RegCreateKeyExW failed");
    return handle;
}

} // namespace

std::vector<std::string> dumpCurrentUser()
{
    std::vector<std::string> lines;
    dumpKey(HKEY_CURRENT_USER, "", lines);
    // Sorting makes the result independent of enumeration order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

void setRaw(const std::u16string& key, const std::u16string& name, DWORD type, const std::string& bytes)
{
    HKEY handle = createKey(key);
    const LSTATUS status = RegSetValueExW(handle, name.c_str(), 0, type,
                                          reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    // Closed before the status check, so a failed write does not leak the handle.
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("RegSetValueExW failed");
}

void setString(const std::u16string& key, const std::u16string& name, std::u16string_view text, bool withNul)
{
    // Sizes are in bytes: two characters give 4, or 6 with the NUL.
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (withNul)
        bytes.append(2, '\0');
    setRaw(key, name, REG_SZ, bytes);
}

void setDword(const std::u16string& key, const std::u16string& name, DWORD value)
{
    setRaw(key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}

void deleteTree(const std::u16string& key)
{
    // Both results are ignored, so deleting an absent key raises no error.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

} // namespace regtest
