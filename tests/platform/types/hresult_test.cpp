/*
 * Checks the text given for result codes and the success and failure macros, using fixed values
 * only.
 */
#include "platform/types/basic_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HResult, DescriptionsNameTheCodeAndShowItsValue)
{
    struct Case {
        HRESULT hr;
        const char* text;
    };
    // Named codes come first, then the fallbacks. A wrapped system error shows its number,
    // 0x80070000 | 2 giving 0x80070002; other codes are told apart by the top bit alone, so
    // 0x8004ABCD is a failure and 0x00040002 a success.
    const Case cases[] = {
        {S_OK, "S_OK (0x00000000)"},
        {S_FALSE, "S_FALSE (0x00000001)"},
        {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG (0x80040154)"},
        {E_LOADFAILED, "E_LOADFAILED (0x800401F8)"},
        {E_ENTRYPOINTMISSING, "E_ENTRYPOINTMISSING (0x800401F9)"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION (0x80040110)"},
        {E_NOINTERFACE, "E_NOINTERFACE (0x80004002)"},
        {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED (0x8002000D)"},
        {HRESULT_FROM_WIN32(2), "HRESULT_FROM_WIN32(2) (0x80070002)"},
        {static_cast<HRESULT>(0x8004ABCDu), "failure code (0x8004ABCD)"},
        {0x00040002, "success code (0x00040002)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(describeHResult(c.hr)), c.text);
}

TEST(HResult, SuccessAndFailureFollowTheSignBit)
{
    EXPECT_TRUE(SUCCEEDED(S_OK));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    // Zero must stay S_OK and not become 0x80070000, which would count as a failure.
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
}

} // namespace
