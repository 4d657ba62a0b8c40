// Settings for one process only: reads see the overlay, the user's stored settings stay as they are.

#include "settings/settings_overlay.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The value names alone are not enough to reach a setting: the tests store under this same key
// that the settings functions read, so both sides meet in one place.
const std::u16string key = AppSettings::KeyPath;

// Goes through the registry calls themselves, so the stored state a test starts from does not
// depend on the settings functions under test. The size is in bytes. A failed ASSERT_EQ returns
// from this helper only; the calling test carries on.
void storeRaw(const std::u16string& path, const std::u16string& name, DWORD type, const void* data, DWORD size)
{
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(handle);
}

void storeDword(const std::u16string& name, DWORD value) { storeRaw(key, name, REG_DWORD, &value, 4); }

void storeString(const std::u16string& name, const std::u16string& value)
{
    // REG_SZ data is measured in bytes and includes the terminating null: u"/stored/music" has 13
    // units, so (13 + 1) * 2 = 28 bytes are stored.
    storeRaw(key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

// A file that cannot be opened gives an empty string instead of an error, so two missing files
// would compare equal.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Opens and never creates, so asking cannot bring about the very key a test expects to be missing.
bool keyExists(const std::u16string& path)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// Null when the name is not listed; otherwise a pointer into the caller's vector, good only until
// that vector changes.
template <class Record>
const Record* find(const std::vector<Record>& list, std::u16string_view name)
{
    const auto it = FindValue(list, name);
    return it == list.end() ? nullptr : &*it;
}

class SettingsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { m_registry = testenv::useFreshRegistry(); }
    // Runs even when an ASSERT ends the test early, so an overlay cannot leak into the next test
    // of the same process.
    void TearDown() override { StopUsingSettingsOverlay(); }
    std::filesystem::path m_registry;
};

TEST_F(SettingsOverlayTest, OverlayValuesStandInForStoredOnesAndOthersShowThrough)
{
    storeDword(u"FolderOpt", 0);
    storeString(u"Folder", u"/stored/music");
    storeString(u"Encoder", u"APE Encoder");
    storeDword(u"DeleteWAV", 1);
    storeDword(u"Unrelated", 42);

    // Three cases at once: FolderOpt, DeleteWAV and Folder are replaced, Encoder is stored but
    // must look missing, and Unrelated is not named, so its 42 must come through.
    UseSettingsOverlay({.dwords = {{u"FolderOpt", 1}, {u"DeleteWAV", 0}},
                        .strings = {{u"Folder", u"/run/out"}},
                        .absent = {u"Encoder"}});

    std::vector<DwordValue> dwords;
    ReadDwordValues(key, dwords);
    ASSERT_NE(find(dwords, u"FolderOpt"), nullptr);
    EXPECT_EQ(find(dwords, u"FolderOpt")->value, 1u);
    EXPECT_EQ(find(dwords, u"DeleteWAV")->value, 0u);
    ASSERT_NE(find(dwords, u"Unrelated"), nullptr);
    EXPECT_EQ(find(dwords, u"Unrelated")->value, 42u);
    // find yields one record, so a stored 0 listed beside the overlay's 1 would go unnoticed
    // without this count.
    EXPECT_EQ(std::count_if(dwords.begin(), dwords.end(), [](auto& r) { return r.name == u"FolderOpt"; }), 1);

    std::vector<StringValue> strings;
    ReadStringValues(key, strings);
    EXPECT_EQ(find(strings, u"Encoder"), nullptr);
    ASSERT_NE(find(strings, u"Folder"), nullptr);
    EXPECT_EQ(find(strings, u"Folder")->value, u"/run/out");

    // The argument is both input and result. With the overlay's FolderOpt of 1 it becomes the
    // overlay's folder; with the stored 0 it ends up empty, although a Folder is stored.
    std::u16string folder = u"/source/";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"/run/out");

    // The same reads without the overlay give what is stored.
    StopUsingSettingsOverlay();
    folder = u"/source/";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"");
}

TEST_F(SettingsOverlayTest, AnOverlayNameHidesAStoredValueOfTheOtherType)
{
    // A stored string "FolderOpt" would never count; one overridden as a number is gone from both lists.
    storeString(u"FolderOpt", u"1");
    storeDword(u"Encoder", 3);
    // Each name is stored as one type and overlaid as the other, so hiding must go by name alone,
    // in both directions.
    UseSettingsOverlay({.dwords = {{u"FolderOpt", 0}}, .strings = {{u"Encoder", u"Lame Encoder"}}});

    std::vector<StringValue> strings;
    ReadStringValues(key, strings);
    EXPECT_EQ(find(strings, u"FolderOpt"), nullptr);
    ASSERT_NE(find(strings, u"Encoder"), nullptr);
    EXPECT_EQ(find(strings, u"Encoder")->value, u"Lame Encoder");
    std::vector<DwordValue> dwords;
    ReadDwordValues(key, dwords);
    EXPECT_EQ(find(dwords, u"Encoder"), nullptr);
    ASSERT_NE(find(dwords, u"FolderOpt"), nullptr);
}

TEST_F(SettingsOverlayTest, ReadsAppendAndLeaveTheCallersRecordsAlone)
{
    storeDword(u"DeleteWAV", 1);
    UseSettingsOverlay({.absent = {u"DeleteWAV"}});
    // The 7 is what the caller already holds: it must stay, and the stored 1 must not be added
    // behind it.
    std::vector<DwordValue> dwords{{u"DeleteWAV", 7}};
    ReadDwordValues(key, dwords);
    ASSERT_EQ(dwords.size(), 1u);
    EXPECT_EQ(dwords[0].value, 7u);
}

TEST_F(SettingsOverlayTest, NothingIsWrittenAndAMissingKeyIsNotCreated)
{
    // Another key of the user's, so the file exists and holds something to compare.
    storeRaw(u"Software\\Other", u"Keep", REG_DWORD, "\x01\x00\x00\x00", 4);
    const std::string before = fileBytes(m_registry);
    UseSettingsOverlay({.dwords = {{u"FolderOpt", 1}}, .strings = {{u"Folder", u"/run/out"}}});

    std::vector<DwordValue> dwords;
    ReadDwordValues(key, dwords);
    std::vector<StringValue> strings;
    ReadStringValues(key, strings);
    std::u16string folder = u"/source/";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"/run/out");
    EXPECT_EQ(WriteDwordValues(key, {{u"FolderOpt", 0}}), ERROR_ACCESS_DENIED);
    EXPECT_EQ(WriteStringValues(key, {{u"Encoder", u"APE Encoder"}}), ERROR_ACCESS_DENIED);

    // Only Software\Other was stored, so this key could exist now only if a read or a refused
    // write had created it.
    EXPECT_FALSE(keyExists(key));
    EXPECT_EQ(fileBytes(m_registry), before);
}

TEST_F(SettingsOverlayTest, StoredSettingsSurviveAWriteAttemptUnderTheOverlay)
{
    storeDword(u"FolderOpt", 1);
    storeString(u"Folder", u"/stored/music");
    const std::string before = fileBytes(m_registry);
    UseSettingsOverlay({.dwords = {{u"FolderOpt", 0}}});
    // The results are not checked here; the byte comparison below decides whether anything got
    // through.
    WriteDwordValues(key, {{u"FolderOpt", 0}, {u"DeleteWAV", 1}});
    WriteStringValues(key, {{u"Folder", u""}});
    EXPECT_EQ(fileBytes(m_registry), before);

    StopUsingSettingsOverlay();
    std::u16string folder = u"/source/";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"/stored/music");
}

} // namespace
