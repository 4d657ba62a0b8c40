// A second process for the registry tests. Uses the registry named by WAVORY_REGISTRY.
//   registry_test_tool set KEY NAME TEXT      stores TEXT as REG_SZ under HKEY_CURRENT_USER\KEY
//   registry_test_tool get KEY NAME           prints the REG_SZ value; exit 2 when missing
//   registry_test_tool fill KEY PREFIX COUNT  stores PREFIX0..PREFIX<COUNT-1> as REG_DWORD 0..COUNT-1
//   registry_test_tool deltree KEY            deletes the key and everything below it

#include "platform/registry/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each byte becomes one UTF-16 unit, with no UTF-8 decoding. The step through unsigned char stops
// sign extension where char is signed: byte 0xE4 gives 0x00E4, not 0xFFE4.
std::u16string widen(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p)
        out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return out;
}

// Keeps the low byte of each unit, which reverses widen for units up to 0xFF.
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c);
    return out;
}

// Writes to stderr so that stdout carries nothing but a value printed by get. The returned 1 is
// the exit code, distinct from 2 for a missing value and 64 for a bad command line.
int fail(const char* what, LSTATUS status)
{
    std::fprintf(stderr, "registry_test_tool: %s failed with %d\n", what, static_cast<int>(status));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    const std::string command = argv[1];
    const std::u16string keyPath = widen(argv[2]);
    // Handled before the shared RegCreateKeyExW below, which would otherwise create the key just
    // to delete it.
    if (command == "deltree") {
        const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
        return status == ERROR_SUCCESS ? 0 : fail("RegDeleteTreeW", status);
    }
    // Opens the key instead of creating it, so asking for a missing key leaves the registry
    // unchanged.
    if (command == "get" && argc == 4) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return 2;
        char16_t text[1024] = {};
        // Offers 2046 of the 2048 bytes. The last unit stays zero from the initialiser, so the
        // text ends in a NUL even if the stored data has none.
        DWORD size = sizeof text - sizeof(char16_t);
        const LSTATUS status = RegQueryValueExW(key, widen(argv[3]).c_str(), nullptr, nullptr,
                                                reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return 2;
        std::printf("%s", narrow(text).c_str());
        return 0;
    }
    // Both set and fill write below a key that is created if missing. The result stays 64 unless
    // one of them matches.
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return fail("RegCreateKeyExW", status);
    int result = 64;
    if (command == "set" && argc == 5) {
        const std::u16string text = widen(argv[4]);
        // The size is in bytes and includes the NUL: "abc" is stored as (3 + 1) * 2 = 8 bytes.
        status = RegSetValueExW(key, widen(argv[3]).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
        result = status == ERROR_SUCCESS ? 0 : fail("RegSetValueExW", status);
    } else if (command == "fill" && argc == 5) {
        const int count = std::atoi(argv[4]);
        result = 0;
        // The first failure ends the loop, and values stored before it remain. A COUNT of 0 stores
        // nothing and succeeds.
        for (DWORD i = 0; i < static_cast<DWORD>(count) && result == 0; ++i) {
            const std::u16string name = widen(argv[3]) + widen(std::to_string(i).c_str());
            status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
            if (status != ERROR_SUCCESS)
                result = fail("RegSetValueExW", status);
        }
    }
    RegCloseKey(key);
    return result;
}
