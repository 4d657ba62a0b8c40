/*
 * Checks the conversions between GUID values and their text, both through the com helpers and
 * through the Win32 calls UuidFromStringW and StringFromGUID2. A table of known identifiers holds
 * the two spellings beside the binary value, so parsing and formatting are compared with fixed
 * data and not merely with each other. The remaining tests cover rejected spellings, short
 * buffers, null arguments and the position of every digit. The table is constant and shared; the
 * tests do not depend on their order.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// One identifier in three forms that must agree. The bare text is 36 lower-case characters, the
// braced text is 38 characters in upper case.
struct KnownIdentifier {
    const char16_t* bare;    // as the encoder list stores it
    const char16_t* braced;  // as registry keys name it
    GUID value;
};

// Identifiers of the plug-in contract, with their fields written out by hand.
const KnownIdentifier kKnown[] = {
    {u"647dca0d-93ae-440a-85e9-6747ca1f9dda", u"{647DCA0D-93AE-440A-85E9-6747CA1F9DDA}",
     {0x647DCA0D, 0x93AE, 0x440A, {0x85, 0xE9, 0x67, 0x47, 0xCA, 0x1F, 0x9D, 0xDA}}},
    {u"595fd54c-e0af-4f55-9041-460ec9d80b2d", u"{595FD54C-E0AF-4F55-9041-460EC9D80B2D}",
     {0x595FD54C, 0xE0AF, 0x4F55, {0x90, 0x41, 0x46, 0x0E, 0xC9, 0xD8, 0x0B, 0x2D}}},
    {u"d99244b3-c802-433c-a0e9-a93562a792ca", u"{D99244B3-C802-433C-A0E9-A93562A792CA}",
     {0xD99244B3, 0xC802, 0x433C, {0xA0, 0xE9, 0xA9, 0x35, 0x62, 0xA7, 0x92, 0xCA}}},
    {u"00000000-0000-0000-c000-000000000046", u"{00000000-0000-0000-C000-000000000046}",
     {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}},
};

TEST(Guid, KnownIdentifiersParseAndFormatBothWays)
{
    for (const auto& known : kKnown) {
        // The text is plain ASCII, so narrowing it character by character loses nothing.
        SCOPED_TRACE(std::string(known.bare, known.bare + 36).c_str());
        auto parsed = com::parseGuid(known.bare);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, known.value);
        EXPECT_EQ(com::formatGuidBare(known.value), known.bare);
        EXPECT_EQ(com::formatGuidBraced(known.value), known.braced);

        // Upper case parses to the same value.
        std::u16string upper(known.braced + 1, 36);
        // The string under test skips the opening brace and stops after 36 characters, just before
        // the closing one.
        EXPECT_EQ(com::parseGuid(upper), known.value);

        GUID viaWin32{};
        EXPECT_EQ(UuidFromStringW(known.bare, &viaWin32), RPC_S_OK);
        EXPECT_EQ(viaWin32, known.value);

        // 39 units hold 36 characters, two braces and the terminating NUL; the returned count
        // includes the NUL.
        std::array<char16_t, 39> buffer{};
        EXPECT_EQ(StringFromGUID2(known.value, buffer.data(), static_cast<int>(buffer.size())), 39);
        EXPECT_EQ(std::u16string(buffer.data()), known.braced);
    }
}

TEST(Guid, CompileTimeLiteralMatchesRuntimeParse)
{
    // Declaring the variable constexpr forces the literal to be parsed during compilation, so a
    // parser that cannot run there breaks the build.
    constexpr GUID literal = com::guidLiteral("647DCA0D-93AE-440A-85E9-6747CA1F9DDA");
    EXPECT_EQ(literal, kKnown[0].value);
}

// Runs one list of near misses through both parsers, so they have to refuse the same spellings.
TEST(Guid, OnlyTheBare36CharacterFormParses)
{
    const char16_t* rejected[] = {
        u"{647DCA0D-93AE-440A-85E9-6747CA1F9DDA}", // braces, as StringFromGUID2 writes them
        u"{647DCA0D-93AE-440A-85E9-6747CA1F9DDA",
        u" 647DCA0D-93AE-440A-85E9-6747CA1F9DDA",
        u"647DCA0D-93AE-440A-85E9-6747CA1F9DDA ",
        u"647DCA0D-93AE-440A-85E9-6747CA1F9DD",   // 35 characters
        u"647DCA0D-93AE-440A-85E9-6747CA1F9DDAA", // 37 characters
        u"647DCA0D93AE-440A-85E9-6747CA1F9DDA0",  // hyphen moved
        u"647DCA0D-93AE-440A-85E96-747CA1F9DDA",
        u"647DCA0G-93AE-440A-85E9-6747CA1F9DDA",  // not hexadecimal
        u"+47DCA0D-93AE-440A-85E9-6747CA1F9DDA",
        u"647DCA0D-93AE-440A-85E9 6747CA1F9DDA",
        u"647dca0d-93ae-440a-85e9-6747ca1f9dda 595fd54c-e0af-4f55-9041-460ec9d80b2d",
        u"",
    };
    for (const char16_t* text : rejected) {
        std::u16string s(text);
        SCOPED_TRACE(std::string(s.begin(), s.end()));
        EXPECT_FALSE(com::parseGuid(s));
        // Starts from a different, non-zero identifier, so a parser that clears or partly fills
        // its output before failing is noticed.
        GUID untouched = kKnown[1].value;
        EXPECT_EQ(UuidFromStringW(text, &untouched), RPC_S_INVALID_STRING_UUID);
        EXPECT_EQ(untouched, kKnown[1].value);
    }
}

TEST(Guid, EmbeddedNulIsNotPartOfTheIdentifier)
{
    std::u16string withNul(u"647dca0d-93ae-440a-85e9-6747ca1f9dda");
    // Index 20 is the second digit of the fourth group. The string object still has 36 characters,
    // so a length check alone would let it pass.
    withNul[20] = u'\0';
    EXPECT_FALSE(com::parseGuid(withNul));
}

TEST(Guid, BracedOutputOfStringFromGuid2DoesNotParseBack)
{
    std::array<char16_t, 39> buffer{};
    ASSERT_EQ(StringFromGUID2(kKnown[0].value, buffer.data(), 39), 39);
    GUID out{};
    EXPECT_EQ(UuidFromStringW(buffer.data(), &out), RPC_S_INVALID_STRING_UUID);
    // Without its braces it does.
    std::u16string inner(buffer.data() + 1, 36);
    // Dropping the first character and taking 36 leaves the bare form.
    EXPECT_EQ(UuidFromStringW(inner.c_str(), &out), RPC_S_OK);
    EXPECT_EQ(out, kKnown[0].value);
}

TEST(Guid, StringFromGuid2WritesNothingIntoTooSmallBuffer)
{
    std::array<char16_t, 39> buffer;
    buffer.fill(u'#');
    // 38 is one unit short, since the NUL needs room too. The filler shows that not even a
    // truncated prefix was written.
    EXPECT_EQ(StringFromGUID2(kKnown[0].value, buffer.data(), 38), 0);
    for (char16_t c : buffer)
        EXPECT_EQ(c, u'#');
    EXPECT_EQ(StringFromGUID2(kKnown[0].value, nullptr, 39), 0);
}

TEST(Guid, NullTextIsTheNilIdentifierAndNullOutIsRefused)
{
    // Begins with a non-nil value, so the nil result below must have been written by the call.
    GUID out = kKnown[0].value;
    EXPECT_EQ(UuidFromStringW(nullptr, &out), RPC_S_OK);
    EXPECT_EQ(out, GUID_NULL);
    EXPECT_EQ(UuidFromStringW(kKnown[0].bare, nullptr), RPC_S_INVALID_ARG);
}

TEST(Guid, EveryNibblePositionRoundTrips)
{
    // A walking digit finds a field formatted or parsed with the wrong width or byte order.
    for (int position = 0; position < 32; ++position) {
        std::u16string bare = u"00000000-0000-0000-0000-000000000000";
        // Maps a digit number to its index in the text by adding one for each hyphen already
        // passed. Digit 7 stays at 7, digit 8 moves to 9, digit 20 to 24 and digit 31 to 35, the
        // last character.
        int at = position + (position >= 8) + (position >= 12) + (position >= 16) + (position >= 20);
        // The digit cycles from a to f and so is never zero; position 8 gives 8 % 6 = 2, hence c.
        // Lower case is needed because the formatted text is compared exactly.
        bare[at] = u'a' + static_cast<char16_t>(position % 6);
        auto parsed = com::parseGuid(bare);
        ASSERT_TRUE(parsed) << position;
        EXPECT_EQ(com::formatGuidBare(*parsed), bare) << position;
        EXPECT_NE(*parsed, GUID_NULL);
    }
}

} // namespace
