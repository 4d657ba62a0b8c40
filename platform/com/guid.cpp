/*
 * Converts identifiers between their binary form and 36-character text. Parsing checks the length,
 * then the hyphens, then reads the hexadecimal fields, and gives a result only when every step
 * succeeds. Both formatters share one routine and differ in the digit table, which sets the letter
 * case, and in the braces. The global functions wrap these and report a status or a character
 * count.
 */
#include "platform/com/guid.h"

#include <cstring>

namespace com {
namespace {

constexpr std::size_t kBareLength = 36;
constexpr int kHyphens[] = {8, 13, 18, 23};

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool readHex(std::u16string_view text, std::size_t at, int digits, std::uint64_t* out)
{
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hexValue(text[at + i]);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    *out = v;
    return true;
}

std::u16string format(REFGUID g, const char* digits)
{
    std::u16string out;
    out.reserve(kBareLength);
    // Highest digit first, leading zeros kept: v = 0x1F with n = 4 shifts by 12, 8, 4 and 0 and
    // gives 001F.
    auto put = [&](std::uint64_t v, int n) {
        for (int shift = (n - 1) * 4; shift >= 0; shift -= 4)
            out += static_cast<char16_t>(digits[(v >> shift) & 0xF]);
    };
    put(g.Data1, 8);
    out += u'-';
    put(g.Data2, 4);
    out += u'-';
    put(g.Data3, 4);
    out += u'-';
    put(g.Data4[0], 2);
    put(g.Data4[1], 2);
    out += u'-';
    for (int i = 2; i < 8; ++i)
        put(g.Data4[i], 2);
    return out;
}

} // namespace

std::optional<GUID> parseGuid(std::u16string_view text)
{
    // Must come first: the hyphen test and readHex index text without a bounds check.
    if (text.size() != kBareLength)
        return std::nullopt;
    for (int at : kHyphens)
        if (text[at] != u'-')
            return std::nullopt;
    GUID g{};
    std::uint64_t v = 0;
    if (!readHex(text, 0, 8, &v))
        return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!readHex(text, 9, 4, &v))
        return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!readHex(text, 14, 4, &v))
        return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    for (int i = 0; i < 8; ++i) {
        // Bytes 0 and 1 sit before the last hyphen, at 19 and 21; the other six follow it, from 24
        // for i = 2 to 34 for i = 7.
        std::size_t at = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
        if (!readHex(text, at, 2, &v))
            return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

std::u16string formatGuidBraced(REFGUID guid)
{
    return u"{" + format(guid, "0123456789ABCDEF") + u"}";
}

std::u16string formatGuidBare(REFGUID guid)
{
    return format(guid, "0123456789abcdef");
}

} // namespace com

long UuidFromStringW(const WCHAR* text, GUID* out)
{
    if (!out)
        return RPC_S_INVALID_ARG;
    // A null string is the nil identifier, as the platform has it.
    if (!text) {
        *out = GUID_NULL;
        return RPC_S_OK;
    }
    std::u16string_view view(text);
    auto parsed = com::parseGuid(view);
    if (!parsed)
        return RPC_S_INVALID_STRING_UUID;
    *out = *parsed;
    return RPC_S_OK;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax)
{
    std::u16string text = com::formatGuidBraced(guid);
    // 38 characters and the NUL make 39, so the copy below takes the terminator along.
    int needed = static_cast<int>(text.size()) + 1;
    if (!buffer || cchMax < needed)
        return 0;
    std::memcpy(buffer, text.c_str(), sizeof(char16_t) * static_cast<std::size_t>(needed));
    return needed;
}
