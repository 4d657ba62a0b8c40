/*
 * Pins down the memory form of a BSTR: UTF-16 text with a terminator behind it and a 32-bit byte
 * count in front. Length comes from that count and not from a scan, which is why embedded NULs
 * survive and a null BSTR can report zero. Each test frees the strings it allocates.
 */
#include "platform/com/automation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

TEST(Bstr, EmbeddedNulsCountInTheLength)
{
    // The second NUL is part of the six characters; the literal's own terminator is a seventh
    // unit.
    const char16_t text[] = u"ab\0cd\0";
    BSTR b = SysAllocStringLen(text, 6);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 6u);
    EXPECT_EQ(SysStringByteLen(b), 12u);
    EXPECT_EQ(std::memcmp(b, text, 12), 0);
    EXPECT_EQ(b[6], u'\0') << "a NUL follows the last character";
    SysFreeString(b);
}

TEST(Bstr, SysAllocStringStopsAtTheFirstNul)
{
    BSTR b = SysAllocString(u"ab\0cd");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 2u);
    EXPECT_EQ(std::u16string(b), u"ab");
    SysFreeString(b);
}

TEST(Bstr, LengthPrefixSitsJustBeforeTheText)
{
    BSTR b = SysAllocString(u"Lame Encoder");
    ASSERT_NE(b, nullptr);
    // The text has 12 characters of two bytes, hence 24. The count is copied out as raw bytes.
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(b) - 4, 4);
    EXPECT_EQ(prefix, 24u) << "byte count, terminator excluded";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
    SysFreeString(b);
}

TEST(Bstr, NullAndEmptyAreDistinctButBothZeroLength)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], u'\0');
    SysFreeString(empty);
}

TEST(Bstr, NullTextGivesZeroFilledCharacters)
{
    BSTR b = SysAllocStringLen(nullptr, 5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 5u);
    // The bound is inclusive so that the terminator after the five characters is checked too.
    for (UINT i = 0; i <= 5; ++i)
        EXPECT_EQ(b[i], u'\0');
    SysFreeString(b);
}

TEST(Bstr, LengthBeyondThePrefixIsRefused)
{
    // 2^31 characters would need a byte count that does not fit the 32-bit prefix.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    // In 32-bit arithmetic, adding one for the terminator would wrap this length to zero.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, NonBmpTextKeepsItsCodeUnits)
{
    // The code point above U+FFFF takes two units; the space and the x make four.
    const char16_t text[] = u"\U0001F3B5 x";
    BSTR b = SysAllocString(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 4u) << "a surrogate pair is two characters";
    SysFreeString(b);
}

} // namespace
