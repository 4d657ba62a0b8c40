// Values put over the registry for one process: reads see them (in keys nothing stores too), the
// stored values beside them show through, and no change reaches the file.

#include "platform/registry/read_overlay.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regtest;

namespace {

const char16_t* kStoredKey = u"Software\\Quorvane Technology\\Plugins\\APE";
const char16_t* kMissingKey = u"Software\\Quorvane Technology\\Plugins\\Lame";

struct ReadOverlay : ::testing::Test {
    void SetUp() override { m_file = testenv::useFreshRegistry(); }
    void TearDown() override { registry::stopUsingReadOverlay(); }
    std::filesystem::path m_file;
};

} // namespace

TEST_F(ReadOverlay, ItsValuesStandInForStoredOnesAndMakeTheirKeysReadable)
{
    {
        Key stored;
        ASSERT_EQ(create(HKEY_CURRENT_USER, kStoredKey, stored), ERROR_SUCCESS);
        ASSERT_EQ(set(stored, u"CompressionLevel", REG_SZ, sz(u"2000")), ERROR_SUCCESS);
        ASSERT_EQ(set(stored, u"Other", REG_DWORD, dword(7)), ERROR_SUCCESS);
    }
    registry::useReadOverlay({registry::dwordOverlay(kStoredKey, u"compressionlevel", 5000),
                              registry::dwordOverlay(kMissingKey, u"Mode", 1)});

    Key stored;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kStoredKey, 0, KEY_READ, stored.out()), ERROR_SUCCESS);
    const Stored level = query(stored, u"CompressionLevel");
    EXPECT_EQ(level.type, REG_DWORD);
    EXPECT_EQ(level.data, dword(5000));
    EXPECT_EQ(query(stored, u"Other").data, dword(7));
    // One value of the name, in the stored one's place and spelling.
    EXPECT_EQ(valueNames(stored), (std::vector<std::u16string>{u"CompressionLevel", u"Other"}));

    // A key only the overlay has opens, and lists its values, however it is opened.
    Key missing;
    DWORD disposition = 0;
    ASSERT_EQ(create(HKEY_CURRENT_USER, kMissingKey, missing, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(query(missing, u"Mode").data, dword(1));
    EXPECT_EQ(query(missing, u"OutputBPS").status, ERROR_FILE_NOT_FOUND);

    registry::stopUsingReadOverlay();
    EXPECT_EQ(query(stored, u"CompressionLevel").data, sz(u"2000"));
    Key gone;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kMissingKey, 0, KEY_READ, gone.out()), ERROR_FILE_NOT_FOUND);
}

// Every kind of change is refused while an overlay is in use, even an empty one, and the file
// stays byte for byte as it was; afterwards changes are stored again.
TEST_F(ReadOverlay, EveryChangeIsRefusedAndTheFileIsLeftAlone)
{
    {
        Key stored;
        ASSERT_EQ(create(HKEY_CURRENT_USER, kStoredKey, stored), ERROR_SUCCESS);
        ASSERT_EQ(set(stored, u"CompressionLevel", REG_DWORD, dword(2000)), ERROR_SUCCESS);
    }
    std::filesystem::remove(m_file.string() + ".lock");
    const std::string before = readText(m_file);
    registry::useReadOverlay({});

    Key stored;
    ASSERT_EQ(create(HKEY_CURRENT_USER, kStoredKey, stored), ERROR_SUCCESS);
    EXPECT_EQ(set(stored, u"CompressionLevel", REG_DWORD, dword(1000)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(set(stored, u"New", REG_DWORD, dword(1)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(stored, u"CompressionLevel"), ERROR_ACCESS_DENIED);
    Key created;
    EXPECT_EQ(create(HKEY_CURRENT_USER, kMissingKey, created), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, kStoredKey), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software"), ERROR_ACCESS_DENIED);
    {
        registry::ChangeBatch batch;
        EXPECT_EQ(set(stored, u"New", REG_DWORD, dword(1)), ERROR_ACCESS_DENIED);
        EXPECT_EQ(batch.end(), ERROR_SUCCESS);
    }
    EXPECT_EQ(query(stored, u"CompressionLevel").data, dword(2000));
    EXPECT_EQ(readText(m_file), before);
    EXPECT_FALSE(std::filesystem::exists(m_file.string() + ".lock"));

    registry::stopUsingReadOverlay();
    EXPECT_EQ(set(stored, u"CompressionLevel", REG_DWORD, dword(1000)), ERROR_SUCCESS);
    EXPECT_NE(readText(m_file), before);
}
