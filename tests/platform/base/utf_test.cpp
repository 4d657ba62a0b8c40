/*
 * Checks the conversions between UTF-8 and UTF-16, above all that file names with broken bytes
 * come back unchanged. In Escape mode, the default, a byte that is not part of valid UTF-8 becomes
 * one lone low surrogate, and converting back restores the byte; in Refuse mode the result is
 * empty instead. Tables cover valid text, broken sequences and surrogates that are no escape, then
 * a brute-force loop tries short strings. The last test covers the separate fallback from UTF-8 to
 * Latin-1.
 */
#include "platform/base/utf.h"

#include <gtest/gtest.h>

namespace {

using base::toUtf16;
using base::toUtf8;
using base::Undecodable;

// Builds the expected escapes by adding the byte to 0xDC00: 0xE9 becomes U+DCE9.
std::u16string escaped(std::initializer_list<unsigned char> bytes)
{
    std::u16string out;
    for (unsigned char b : bytes)
        out += static_cast<char16_t>(0xDC00 + b);
    return out;
}

// The mode must make no difference here. A leading byte order mark is kept as U+FEFF, not
// stripped, and U+10FFFF is the last code point there is.
TEST(Utf, WellFormedTextIsTheSameEitherWay)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"/home/a/Music/song.flac", u"/home/a/Music/song.flac"},
        {"caf\xc3\xa9", u"caf\u00e9"},
        {"\xe6\x97\xa5\xe6\x9c\xac", u"\u65e5\u672c"},
        {"\xef\xbb\xbf" "a", u"\ufeff" "a"},
        {"\xf0\x9f\x8e\xb5.wav", u"\U0001F3B5.wav"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        for (Undecodable mode : {Undecodable::Escape, Undecodable::Refuse}) {
            EXPECT_EQ(toUtf16(c.utf8, mode), c.utf16) << c.utf8;
            EXPECT_EQ(toUtf8(c.utf16, mode), c.utf8) << c.utf8;
        }
    }
}

// A broken sequence is escaped byte by byte, not as one unit: E6 97 before "x" gives U+DCE6
// U+DC97. ED B3 A9 would decode to U+DCE9, itself the escape of E9; accepting it would turn three
// bytes into one on the way back. After a bad byte decoding resumes at the next, so E9 C3 A9 still
// yields U+00E9.
TEST(Utf, EachUndecodableByteIsEscapedAloneOrRefused)
{
    const struct {
        const char* what;
        std::string utf8;
        std::u16string escapedForm;
    } cases[] = {
        {"Latin-1 name", "caf\xe9.mp3", u"caf" + escaped({0xE9}) + u".mp3"},
        {"continuation byte alone", "a\x80" "b", u"a" + escaped({0x80}) + u"b"},
        {"0xFF", "\xff", escaped({0xFF})},
        {"truncated two-byte sequence", "\xc3", escaped({0xC3})},
        {"truncated three-byte sequence", "\xe6\x97" "x", escaped({0xE6, 0x97}) + u"x"},
        {"truncated four-byte sequence", "\xf0\x9f\x8e", escaped({0xF0, 0x9F, 0x8E})},
        {"lead byte then ASCII", "\xc3" "A", escaped({0xC3}) + u"A"},
        {"overlong '/'", "\xc0\xaf", escaped({0xC0, 0xAF})},
        {"overlong three-byte", "\xe0\x80\xaf", escaped({0xE0, 0x80, 0xAF})},
        {"encoded surrogate", "\xed\xb3\xa9", escaped({0xED, 0xB3, 0xA9})},
        {"past U+10FFFF", "\xf4\x90\x80\x80", escaped({0xF4, 0x90, 0x80, 0x80})},
        {"five-byte lead", "\xf8\x88\x80\x80\x80", escaped({0xF8, 0x88, 0x80, 0x80, 0x80})},
        {"valid after invalid", "\xe9\xc3\xa9", escaped({0xE9}) + u"\u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf16(c.utf8), c.escapedForm) << c.what;
        EXPECT_EQ(toUtf8(c.escapedForm), c.utf8) << c.what;
        EXPECT_EQ(toUtf16(c.utf8, Undecodable::Refuse), std::nullopt) << c.what;
        EXPECT_EQ(toUtf8(c.escapedForm, Undecodable::Refuse), std::nullopt) << c.what;
    }
}

// Only U+DC80 to U+DCFF stand for bytes. Other lone surrogates have no UTF-8 form, so even Escape
// mode gives no result.
TEST(Utf, LoneSurrogatesThatAreNoEscapeHaveNoUtf8)
{
    const std::u16string cases[] = {
        std::u16string(1, char16_t(0xD800)) + u"a", // high surrogate without its low half
        std::u16string(1, char16_t(0xDBFF)),
        std::u16string(1, char16_t(0xDC00)),        // low surrogates below the escapes
        std::u16string(1, char16_t(0xDC7F)),        // an escape would stand for ASCII
        std::u16string(1, char16_t(0xDD00)),
        std::u16string(1, char16_t(0xDFFF)),
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c), std::nullopt) << int(c[0]);
        EXPECT_EQ(toUtf8(c, Undecodable::Refuse), std::nullopt) << int(c[0]);
    }
}

TEST(Utf, AnyBytesSurviveTheRoundTrip)
{
    // Every string of one and two bytes, and three-byte strings around every lead byte.
    std::string bytes;
    // An ASSERT here returns from the lambda only, so the loops go on after a failure.
    auto check = [&bytes] {
        const auto text = toUtf16(bytes);
        ASSERT_TRUE(text);
        ASSERT_EQ(toUtf8(*text), bytes) << testing::PrintToString(bytes);
    };
    for (int a = 0; a < 256; ++a) {
        bytes = {char(a)};
        check();
        for (int b = 0; b < 256; ++b) {
            bytes = {char(a), char(b)};
            check();
            // A NUL, an ASCII letter, three continuation bytes, a lead byte and a byte UTF-8 never
            // uses, so sequences are completed, cut short and broken at the third place.
            for (int c : {0x00, 0x41, 0x80, 0xA9, 0xBF, 0xC3, 0xFF}) {
                bytes = {char(a), char(b), char(c)};
                check();
            }
        }
    }
}

// Tags of old files are often Latin-1: a text that is not UTF-8 throughout is read as Latin-1 as a
// whole; UTF-8 stays as it is.
TEST(Utf, TextThatIsNotUtf8IsReadAsLatin1)
{
    // One bad byte changes how the rest is read: in the fifth case the valid C3 A9 becomes C3 83
    // C2 A9 because a lone E9 follows.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Caf\xC3\xA9 \xE2\x98\x83", "Caf\xC3\xA9 \xE2\x98\x83"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\xC3\xA9 and \xE9", "\xC3\x83\xC2\xA9 and \xC3\xA9"},
        {"Bj\xF6rk \xFF\x80", "Bj\xC3\xB6rk \xC3\xBF\xC2\x80"},
        {"cut \xE2\x98", "cut \xC3\xA2\xC2\x98"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::utf8OrLatin1(c.in), c.out) << testing::PrintToString(c.in);
}

} // namespace
