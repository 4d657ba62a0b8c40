/*
 * Gives each test a registry and a single-threaded COM apartment of its own before its body runs,
 * with helpers that register libraries, create the enumerator and read encoder names. The registry
 * has to be chosen before anything is registered, so a fixture that overrides SetUp must call this
 * one first.
 */
#pragma once
// Shared set-up of the tests that create components: a fresh registry file, the component model
// initialised on the test thread, libraries registered with regsvr from the build.

#include "encoders/contract/audio_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <string>

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    static void registerLibrary(const std::string& name)
    {
        // ASSERT_EQ returns from this helper, not from the calling test, which goes on after a
        // failure.
        ASSERT_EQ(testenv::regsvr(testenv::library(name)), 0) << name;
    }
    static void unregisterLibrary(const std::string& name)
    {
        ASSERT_EQ(testenv::regsvr(testenv::library(name), true), 0) << name;
    }

    static com::ComPtr<IEnumAudioEncoder> createEnumerator()
    {
        com::ComPtr<IEnumAudioEncoder> enumerator;
        EXPECT_EQ(CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumAudioEncoder,
                                   enumerator.putVoid()),
                  S_OK);
        return enumerator;
    }

    static std::u16string displayNameOf(IAudioEncoder* encoder)
    {
        BSTR name = nullptr;
        // A failure becomes a marker text, so the caller's comparison fails and prints it.
        if (FAILED(encoder->GetDisplayName(&name)))
            return u"<GetDisplayName failed>";
        std::u16string text(name, SysStringLen(name));
        SysFreeString(name);
        return text;
    }
};
