/*
 * Decoding goes one sequence at a time through decodeOne, which toUtf16 and isUtf8 loop over;
 * encoding goes through appendUtf8, which toUtf8 and the two readers of old text share. Bytes that
 * do not decode travel as lone low surrogates, and decodeOne rejects surrogates encoded in UTF-8,
 * so an escaped byte cannot be confused with real input and converts back to itself. Nothing is
 * kept between calls.
 */
#include "platform/base/utf.h"

namespace base {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte: U+DC80-U+DCFF

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the well-formed sequence at the start of bytes and its code point; 0 when the
// first byte does not start one.
std::size_t decodeOne(std::string_view bytes, char32_t& point)
{
    // The smallest code point each length may carry, indexed by the number of continuation bytes;
    // a lower one is an overlong form, such as C0 80 for U+0000.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t extra = lead < 0x80             ? 0
                              : (lead & 0xE0) == 0xC0 ? 1
                              : (lead & 0xF0) == 0xE0 ? 2
                              : (lead & 0xF8) == 0xF0 ? 3
                                                      : 4;
    // 4 marks a byte that cannot lead: 0x80-0xBF or 0xF8-0xFF. The size test keeps the loop below
    // inside bytes, which must not be empty, as its first byte is already read.
    if (extra == 4 || extra + 1 > bytes.size())
        return 0;
    // The shifted mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E2 82 AC runs 0x2, 0x82, 0x20AC.
    point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < kMinimum[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return extra + 1;
}

// Checks nothing: c must be at most 0x10FFFF and no surrogate, which callers sort out first.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isUtf8(std::string_view text)
{
    char32_t point = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = decodeOne(text.substr(at), point);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

std::optional<std::u16string> toUtf16(std::string_view utf8, Undecodable undecodable)
{
    std::u16string out;
    // Enough for any input: up to three bytes give one unit, four give two.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t point = 0;
        const std::size_t length = decodeOne(utf8, point);
        if (length == 0) {
            if (undecodable == Undecodable::Refuse)
                return std::nullopt;
            // Only bytes 0x80-0xFF can fail to decode: ASCII always stands alone.
            out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(utf8[0]));
            // Only one byte is dropped, so decoding resumes at the very next: E2 82 41 gives
            // U+DCE2, U+DC82, U+0041.
            utf8.remove_prefix(1);
            continue;
        }
        if (point >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            point -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (point >> 10));
            out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            out += static_cast<char16_t>(point);
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::optional<std::string> toUtf8(std::u16string_view utf16, Undecodable undecodable)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t c = utf16[i];
        // Pairs are tested first, so U+DC80-U+DCFF right after a high surrogate is half of a
        // character, not an escaped byte.
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            // U+DC41 is refused too, since toUtf16 never escapes an ASCII byte.
            if (undecodable == Undecodable::Refuse || c < kEscapeBase + 0x80 || c > kEscapeBase + 0xFF)
                return std::nullopt;
            out += static_cast<char>(c - kEscapeBase);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string utf8OrLatin1(std::string_view text)
{
    // The whole text is judged before any byte is converted: C3 A9 stays as it is, while a lone E9
    // becomes C3 A9.
    if (isUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char byte : text)
        appendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

std::string utf8OrWindows1252(std::string_view text)
{
    // 0x80-0x9F; 0 where Windows-1252 defines nothing.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (isUtf8(text))
        return std::string(text);
    std::string out;
    // Only a first guess: a mapped value from 0x800 up, such as 0x20AC, takes three bytes and the
    // string may grow.
    out.reserve(text.size() * 2);
    for (const char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        const char16_t mapped = value >= 0x80 && value < 0xA0 ? kHigh[value - 0x80] : 0;
        // 0x80 becomes U+20AC, while 0x81 (a 0 in the table) and 0xE9 (outside it) keep their own
        // value.
        appendUtf8(out, mapped ? mapped : value);
    }
    return out;
}

} // namespace base
