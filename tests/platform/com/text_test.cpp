/*
 * Checks the conversion between UTF-8 and UTF-16: valid text survives both ways, and malformed
 * input yields U+FFFD instead of an error.
 */
#include "platform/com/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, WellFormedTextRoundTrips)
{
    const std::u16string samples[] = {
        u"", u"/home/a/Music/song.flac", u"/tmp/caf\u00e9/\u65e5\u672c", u"\U0001F3B5.wav",
    };
    for (const auto& s : samples)
        EXPECT_EQ(com::toUtf16(com::toUtf8(s)), s);
    EXPECT_EQ(com::toUtf8(u"caf\u00e9"), "caf\xc3\xa9");
    EXPECT_EQ(com::toUtf8(u"\U0001F3B5"), "\xf0\x9f\x8e\xb5");
}

TEST(Text, MalformedInputBecomesReplacementCharacters)
{
    // The literal is split because a hex escape would otherwise swallow the following "a" as
    // another digit.
    EXPECT_EQ(com::toUtf8(std::u16string(1, char16_t(0xD800)) + u"a"), "\xef\xbf\xbd" "a");
    EXPECT_EQ(com::toUtf8(std::u16string(1, char16_t(0xDC00))), "\xef\xbf\xbd");
    EXPECT_EQ(com::toUtf16("a\xff" "b"), u"a\ufffdb");
    EXPECT_EQ(com::toUtf16("\xc3"), u"\ufffd") << "truncated sequence";
    EXPECT_EQ(com::toUtf16("\xc0\xaf"), u"\ufffd\ufffd") << "overlong form";
    // Each of the three bytes is replaced separately.
    EXPECT_EQ(com::toUtf16("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd") << "encoded surrogate";
}

} // namespace
