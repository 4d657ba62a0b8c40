#pragma once
// GUID, IID, CLSID and their two text forms.

#include "platform/types/basic_types.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace com {

// Parses the 36-character hyphenated form ("647dca0d-93ae-440a-85e9-6747ca1f9dda"), either case.
// Braces, whitespace or any other length do not parse.
std::optional<GUID> parseGuid(std::u16string_view text);
// Compile-time parse of the same form; a malformed literal fails to compile.
consteval GUID guidLiteral(const char (&s)[37]);

// "{647DCA0D-93AE-440A-85E9-6747CA1F9DDA}", the form of registry keys.
std::u16string formatGuidBraced(REFGUID guid);
// "647dca0d-93ae-440a-85e9-6747ca1f9dda", the form of the encoder list entries.
std::u16string formatGuidBare(REFGUID guid);

consteval int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw "not a hexadecimal digit";
}

consteval std::uint64_t hexField(const char* s, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 16 + static_cast<std::uint64_t>(hexDigit(s[i]));
    return v;
}

consteval GUID guidLiteral(const char (&s)[37])
{
    if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        throw "malformed GUID literal";
    GUID g{};
    g.Data1 = static_cast<std::uint32_t>(hexField(s, 8));
    g.Data2 = static_cast<std::uint16_t>(hexField(s + 9, 4));
    g.Data3 = static_cast<std::uint16_t>(hexField(s + 14, 4));
    g.Data4[0] = static_cast<std::uint8_t>(hexField(s + 19, 2));
    g.Data4[1] = static_cast<std::uint8_t>(hexField(s + 21, 2));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = static_cast<std::uint8_t>(hexField(s + 24 + 2 * i, 2));
    return g;
}

} // namespace com

// Win32 spellings used by the components.
inline constexpr long RPC_S_OK = 0;
inline constexpr long RPC_S_INVALID_ARG = 87;
inline constexpr long RPC_S_INVALID_STRING_UUID = 1705;

// [any thread] The bare 36-character form only (braces do not parse). RPC_S_OK, or
// RPC_S_INVALID_STRING_UUID with *out untouched. A null text gives GUID_NULL and RPC_S_OK, as on
// the platform; a null out gives RPC_S_INVALID_ARG.
long UuidFromStringW(const WCHAR* text, GUID* out);
// [any thread] Writes the braced upper-case form (39 characters with the NUL); returns the
// characters written including the NUL, or 0 when cchMax is too small (nothing written then).
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);
