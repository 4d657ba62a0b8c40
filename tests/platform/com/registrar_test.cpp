/*
 * Registers and unregisters the test component library, then inspects the registry to see what was
 * written, replaced or left alone. The fixture gives each test a fresh registry and works out the
 * library's path; standardContent() turns that path and the constant identifiers into the list of
 * values expected after registration. Tests change the registry through testenv::regsvr and look
 * at it, or plant foreign entries in it, through the probe functions. The last test checks the
 * module path lookup by itself.
 */
#include "platform/com/registrar.h"
#include "platform/base/utf.h"
#include "registry_probe.h"
#include "support/test_environment.h"
#include "test_component_ids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// These strings are built in the order they are declared, and the key paths below use the earlier
// ones, so the order must stay.
const std::u16string kClsid = com::formatGuidBraced(CLSID_TestCalc);
const std::u16string kAppId = com::formatGuidBraced(APPID_TestComponent);
const std::u16string kLibId = com::formatGuidBraced(LIBID_TestComponent);
const std::u16string kClassKey = u"CLSID\\" + kClsid;
const std::u16string kTypeLibKey = u"TypeLib\\" + kLibId;

// One value that registration must leave behind. A null name selects the key's default value, as
// it does in the registry calls.
struct Expected {
    std::u16string key;
    const char16_t* name; // null: the default value
    std::u16string value;
};

class Registrar : public testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty slate, so keys left by another test can neither satisfy nor break
        // an expectation.
        testenv::useFreshRegistry();
        m_library = testenv::library("wavory_test_component");
        // The canonical path has symbolic links resolved, so it can be compared as plain text with
        // the path stored at registration.
        m_path = *base::toUtf16(std::filesystem::canonical(m_library).string());
    }

    // Reads m_path, so it is meaningful only once SetUp has run. It covers TestCalc and the shared
    // AppID and type library keys, not TestInner.
    std::vector<Expected> standardContent() const
    {
        return {
            {u"AppID\\" + kAppId, nullptr, u"WavoryTestComponent"},
            {u"AppID\\WavoryTestComponent.DLL", u"AppID", kAppId},
            {u"WavoryTest.TestCalc.1", nullptr, u"TestCalc Class"},
            {u"WavoryTest.TestCalc.1\\CLSID", nullptr, kClsid},
            {u"WavoryTest.TestCalc", nullptr, u"TestCalc Class"},
            {u"WavoryTest.TestCalc\\CLSID", nullptr, kClsid},
            {u"WavoryTest.TestCalc\\CurVer", nullptr, u"WavoryTest.TestCalc.1"},
            {kClassKey, nullptr, u"TestCalc Class"},
            {kClassKey, u"AppID", kAppId},
            {kClassKey + u"\\ProgID", nullptr, u"WavoryTest.TestCalc.1"},
            {kClassKey + u"\\VersionIndependentProgID", nullptr, u"WavoryTest.TestCalc"},
            {kClassKey + u"\\InprocServer32", nullptr, m_path},
            {kClassKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
            {kClassKey + u"\\TypeLib", nullptr, kLibId},
            {kTypeLibKey + u"\\1.0", nullptr, u"WavoryTestComponent 1.0 Type Library"},
            {kTypeLibKey + u"\\1.0\\0\\linux", nullptr, m_path},
            {kTypeLibKey + u"\\1.0\\FLAGS", nullptr, u"0"},
        };
    }

    std::filesystem::path m_library;
    std::u16string m_path;
};

TEST_F(Registrar, WritesTheStandardKeysAndValues)
{
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    for (const Expected& e : standardContent()) {
        SCOPED_TRACE(*base::toUtf8(e.key) + " " + (e.name ? *base::toUtf8(e.name) : "(default)"));
        EXPECT_EQ(probe::readString(e.key, e.name), e.value);
        // Sizes are in bytes with the terminator: "TestCalc Class" has 14 characters and must
        // occupy (14 + 1) * 2 = 30 bytes.
        EXPECT_EQ(probe::valueSize(e.key, e.name), (e.value.size() + 1) * 2) << "the NUL is stored";
    }
    EXPECT_TRUE(probe::keyExists(kClassKey + u"\\Programmable"));
    EXPECT_EQ(probe::readString(kClassKey + u"\\InprocServer32").value_or(u"").front(), u'/');
    // TestInner is checked separately because its threading model is set explicitly, while the
    // Apartment value in the list comes from the default.
    EXPECT_EQ(probe::readString(com::formatGuidBraced(CLSID_TestInner).insert(0, u"CLSID\\") + u"\\InprocServer32",
                                u"ThreadingModel"),
              u"Both");
}

TEST_F(Registrar, RegistrationIsIdempotentAndReplacesTheClassKeyWhole)
{
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    // Plants a subkey and, below, an extra value inside a key that registration writes itself.
    // Merely overwriting the known values would leave both in place, so their absence proves the
    // class key was deleted first.
    ASSERT_TRUE(probe::writeString(kClassKey + u"\\Stale", nullptr, u"left by an older version"));
    ASSERT_TRUE(probe::writeString(kClassKey + u"\\InprocServer32", u"Extra", u"old"));
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    EXPECT_FALSE(probe::keyExists(kClassKey + u"\\Stale"));
    EXPECT_EQ(probe::readString(kClassKey + u"\\InprocServer32", u"Extra"), std::nullopt);
    for (const Expected& e : standardContent())
        EXPECT_EQ(probe::readString(e.key, e.name), e.value) << *base::toUtf8(e.key);
}

// Registering again is one change of the file: a reader in another process never finds the class
// half written (its key deleted, not yet written back).
TEST_F(Registrar, ReRegisteringNeverShowsTheClassAsMissing)
{
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    std::atomic_bool done{false};
    // Re-registers on a second thread while this one polls. The atomic flag ends the polling after
    // the fifteenth round.
    std::thread registering([&] {
        for (int i = 0; i < 15; ++i)
            testenv::regsvr(m_library);
        done = true;
    });
    int reads = 0;
    int missing = 0;
    while (!done.load()) {
        ++reads;
        // A missing key, a missing value and a wrong path all count, since readString gives
        // nullopt or other text in those cases.
        if (probe::readString(kClassKey + u"\\InprocServer32") != m_path)
            ++missing;
    }
    registering.join();
    // With no reads at all, the check for zero misses would pass without having tested anything.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
}

TEST_F(Registrar, UnregistrationRemovesTheKeysButNotTheirParents)
{
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    // The second argument turns the call into unregistration.
    ASSERT_EQ(testenv::regsvr(m_library, true), 0);
    for (const Expected& e : standardContent())
        EXPECT_FALSE(probe::keyExists(e.key)) << *base::toUtf8(e.key);
    // The list names only keys beneath the library identifier, so the identifier's own key is
    // checked here: it must go once its last version is gone.
    EXPECT_FALSE(probe::keyExists(kTypeLibKey));
    EXPECT_TRUE(probe::keyExists(u"CLSID"));
    EXPECT_TRUE(probe::keyExists(u"AppID"));
    EXPECT_TRUE(probe::keyExists(u"TypeLib"));
    // Unregistering what is not registered is not an error.
    EXPECT_EQ(testenv::regsvr(m_library, true), 0);
}

TEST_F(Registrar, UnregistrationLeavesWhatNowBelongsToOthers)
{
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    const std::u16string otherClass = u"{9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4CCC}";
    // Hands the version-independent name to another class. The versioned name still points to
    // TestCalc, so unregistration must remove that one and keep this one.
    ASSERT_TRUE(probe::writeString(u"WavoryTest.TestCalc\\CLSID", nullptr, otherClass));
    // A second version under the same library identifier means only the 1.0 branch may be removed,
    // not their common parent.
    ASSERT_TRUE(probe::writeString(kTypeLibKey + u"\\2.0", nullptr, u"a later version"));
    ASSERT_EQ(testenv::regsvr(m_library, true), 0);
    EXPECT_EQ(probe::readString(u"WavoryTest.TestCalc\\CLSID"), otherClass);
    EXPECT_FALSE(probe::keyExists(u"WavoryTest.TestCalc.1"));
    EXPECT_TRUE(probe::keyExists(kTypeLibKey + u"\\2.0"));
    EXPECT_FALSE(probe::keyExists(kTypeLibKey + u"\\1.0"));
}

TEST_F(Registrar, ModulePathIsTheAbsolutePathOfTheLoadedFile)
{
    // An address in this test program resolves to the program itself.
    static const char anchor = 0;
    std::u16string self = com::modulePathOf(&anchor);
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.front(), u'/');
    // The link /proc/self/exe names the running program, which gives an independent answer to
    // compare with.
    EXPECT_EQ(*base::toUtf8(self), std::filesystem::canonical("/proc/self/exe").string());
}

} // namespace
