// The settings store over a real registry file: what the main program reads back from values
// written by itself, by hand or by other programs.

#include "settings/app_settings.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The raw helpers and the store's functions share this path, so each side sees what the other
// wrote.
const std::u16string key = AppSettings::KeyPath;

// Stores the bytes as they are under any type, without the store's own writers, so that tests can
// plant malformed or foreign values. Creating a key that exists just opens it, so repeated calls
// add to one key, and their order matters because the readers list values in the order in which
// they were first stored.
void setRaw(const std::u16string& name, DWORD type, const std::string& bytes)
{
    HKEY handle = nullptr;
    // A fatal failure leaves this helper before the handle is used, but the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

// Gives the bytes of a string value, two per UTF-16 unit plus two for the terminator: "ab" takes
// six bytes, or four when withNul is false. Without the terminator, tests can build strings that
// end abruptly.
std::string utf16Bytes(std::u16string_view text, bool withNul = true)
{
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    if (withNul)
        bytes.append(2, '\0');
    return bytes;
}

// Copies the number in memory order, so on a little-endian machine 1 becomes the bytes 01 00 00
// 00.
std::string dwordBytes(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

void setString(const std::u16string& name, std::u16string_view text) { setRaw(name, REG_SZ, utf16Bytes(text)); }
void setDword(const std::u16string& name, std::uint32_t value) { setRaw(name, REG_DWORD, dwordBytes(value)); }

// Type and exact bytes of one stored value.
std::pair<DWORD, std::string> stored(const std::u16string& name)
{
    HKEY handle = nullptr;
    // A missing key and an unreadable value yield different marker texts, so a failed comparison
    // shows which of the two happened.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return {REG_NONE, "<no key>"};
    DWORD type = 0;
    // The size goes in as the buffer's capacity and comes back as the number of bytes stored, to
    // which the buffer is then cut. A value above 4096 bytes fails the query and is reported as
    // absent.
    DWORD size = 4096;
    std::string data(size, '\0');
    const LSTATUS status =
        RegQueryValueExW(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return {REG_NONE, "<absent>"};
    data.resize(size);
    return {type, data};
}

std::vector<DwordValue> readDwords()
{
    std::vector<DwordValue> list;
    EXPECT_EQ(ReadDwordValues(key, list), ERROR_SUCCESS);
    return list;
}

std::vector<StringValue> readStrings()
{
    std::vector<StringValue> list;
    EXPECT_EQ(ReadStringValues(key, list), ERROR_SUCCESS);
    return list;
}

// Takes either record type, since both have a name, and keeps the order in which the reader
// returned them.
std::vector<std::u16string> namesOf(const auto& list)
{
    std::vector<std::u16string> names;
    for (const auto& record : list)
        names.push_back(record.name);
    return names;
}

} // namespace

// These operators stand outside the unnamed namespace because the comparison inside std::vector
// finds them through argument-dependent lookup, which would not look in there.
bool operator==(const DwordValue& a, const DwordValue& b) { return a.name == b.name && a.value == b.value; }
bool operator==(const StringValue& a, const StringValue& b) { return a.name == b.name && a.value == b.value; }

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::useFreshRegistry(); }
};

TEST_F(AppSettingsTest, FirstReadCreatesTheEmptyKeyAndEverySettingIsAbsent)
{
    // This read must come before the key is opened below, because the read is what creates it.
    EXPECT_TRUE(readDwords().empty());
    HKEY handle = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle), ERROR_SUCCESS);
    RegCloseKey(handle);
    EXPECT_TRUE(readStrings().empty());
    // The argument works both ways: it goes in holding the source folder and keeps that value when
    // no setting replaces it.
    std::u16string folder = u"/music/album";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"/music/album");
}

TEST_F(AppSettingsTest, OutputFolderFollowsFolderOptAndFolder)
{
    const std::u16string bigData(600, u'x'); // 1202 bytes: more than one read takes
    struct Case {
        const char* what;
        // A vector keeps the values in the order they are to be stored, which the case with an
        // oversized value before FolderOpt depends on.
        std::vector<std::pair<std::u16string, std::pair<DWORD, std::string>>> values;
        std::u16string expected;
    };
    const std::u16string source = u"/music/album";
    // FolderOpt decides first: if it is absent the argument stays as it was, 0 empties it, and any
    // other number replaces it with Folder, or with an empty string when no REG_SZ value of that
    // name was read. An expected value of source therefore means "untouched", while an empty one
    // means that FolderOpt was found.
    const std::vector<Case> cases = {
        {"FolderOpt absent: beside the source", {{u"Folder", {REG_SZ, utf16Bytes(u"/out")}}}, source},
        {"FolderOpt 0 with a Folder: beside the source",
         {{u"FolderOpt", {REG_DWORD, dwordBytes(0)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}}, u""},
        {"FolderOpt 1: the Folder as stored",
         {{u"FolderOpt", {REG_DWORD, dwordBytes(1)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out/sub/")}}},
         u"/out/sub/"},
        {"FolderOpt 7 counts as 1",
         {{u"FolderOpt", {REG_DWORD, dwordBytes(7)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}}, u"/out"},
        {"FolderOpt 1 without a Folder: empty", {{u"FolderOpt", {REG_DWORD, dwordBytes(1)}}}, u""},
        {"FolderOpt stored as a string counts as absent",
         {{u"FolderOpt", {REG_SZ, utf16Bytes(u"1")}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}}, source},
        {"a name differing only in letter case is not FolderOpt",
         {{u"folderopt", {REG_DWORD, dwordBytes(1)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}}, source},
        {"a Folder of another string type counts as absent",
         {{u"FolderOpt", {REG_DWORD, dwordBytes(1)}}, {u"Folder", {REG_EXPAND_SZ, utf16Bytes(u"/out")}}}, u""},
        {"a REG_DWORD is taken from its first four bytes",
         {{u"FolderOpt", {REG_DWORD, dwordBytes(1) + dwordBytes(0)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}},
         u"/out"},
        {"a REG_DWORD of fewer than four bytes counts as absent",
         {{u"FolderOpt", {REG_DWORD, std::string("\x01\x00", 2)}}, {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}},
         source},
        {"an oversized value before FolderOpt ends the read",
         {{u"Other", {REG_SZ, utf16Bytes(bigData)}}, {u"FolderOpt", {REG_DWORD, dwordBytes(1)}},
          {u"Folder", {REG_SZ, utf16Bytes(u"/out")}}},
         source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own empty registry, or a FolderOpt left by the case before would
        // decide this one.
        testenv::useFreshRegistry();
        for (const auto& [name, value] : c.values)
            setRaw(name, value.first, value.second);
        std::u16string folder = source;
        GetOutputFolder(folder);
        EXPECT_EQ(folder, c.expected);
    }
}

TEST_F(AppSettingsTest, WrittenValuesReadBackIdenticalWithTheirExactBytes)
{
    // The accented letters and the character beyond U+FFFF, which takes two UTF-16 units, would
    // reveal a lossy conversion on the way to the file and back.
    const std::u16string folder = u"/home/\u00e9l\u00e8ve/Musique \U0001F3B5";
    // A former value of another type is replaced.
    setDword(u"Encoder", 3);
    WriteDwordValues(key, {{u"FolderOpt", 7}, {u"DeleteWAV", 0xFFFFFFFFu}});
    WriteStringValues(key, {{u"Folder", folder}, {u"Encoder", u""}});

    EXPECT_EQ(readDwords(), (std::vector<DwordValue>{{u"FolderOpt", 7}, {u"DeleteWAV", 0xFFFFFFFFu}}));
    // Encoder comes first although it was written after Folder, because replacing the earlier
    // number kept its place in the key.
    EXPECT_EQ(readStrings(), (std::vector<StringValue>{{u"Encoder", u""}, {u"Folder", folder}}));
    EXPECT_EQ(stored(u"FolderOpt"), std::make_pair(REG_DWORD, dwordBytes(7)));
    // An empty string is stored as its terminator alone, which is two zero bytes.
    EXPECT_EQ(stored(u"Encoder"), std::make_pair(REG_SZ, std::string(2, '\0')));
    EXPECT_EQ(stored(u"Folder"), std::make_pair(REG_SZ, utf16Bytes(folder)));
}

TEST_F(AppSettingsTest, ReadingStopsAtTheFirstValueOverTheLimits)
{
    struct Case {
        const char* what;
        std::u16string name;
        std::string data;
        bool fits;
    };
    // The data limit counts bytes and includes the terminator: 511 characters make 1022 bytes,
    // plus 2 gives 1024, which still fits, and one more byte does not. The name limit counts
    // characters, without a terminator.
    const std::vector<Case> cases = {
        {"name of 1023 characters", std::u16string(1023, u'n'), utf16Bytes(u"x"), true},
        {"name of 1024 characters", std::u16string(1024, u'n'), utf16Bytes(u"x"), false},
        {"data of 1024 bytes", u"Edge", utf16Bytes(std::u16string(511, u'x')), true},
        {"data of 1025 bytes", u"Edge", utf16Bytes(std::u16string(511, u'x')) + "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::useFreshRegistry();
        // The value before the tested one shows that earlier results are kept, and the one after
        // it shows whether reading went on. Stopping early still counts as success, which
        // readStrings checks.
        setString(u"Before", u"b");
        setRaw(c.name, REG_SZ, c.data);
        setString(u"Encoder", u"Alpha");
        const std::vector<std::u16string> expected =
            c.fits ? std::vector<std::u16string>{u"Before", c.name, u"Encoder"} : std::vector<std::u16string>{u"Before"};
        EXPECT_EQ(namesOf(readStrings()), expected);
    }
}

TEST_F(AppSettingsTest, StringsAreReadNoFurtherThanTheirDataOrFirstNul)
{
    // The long text comes first so that leftovers in a reused buffer would show up behind the
    // shorter, unterminated values that follow.
    setString(u"Folder", u"/a/much/longer/folder/than/the/next/value");
    setRaw(u"Encoder", REG_SZ, utf16Bytes(u"Lame", false));
    // These are five bytes, two whole characters and half of a third; the odd byte is dropped.
    setRaw(u"Odd", REG_SZ, utf16Bytes(u"ab", false) + "c");
    // The length 7 is given explicitly, since building the string from the pointer alone would
    // already stop at the embedded null.
    setRaw(u"Embedded", REG_SZ, utf16Bytes(std::u16string(u"one\0two", 7)));
    setRaw(u"Empty", REG_SZ, "");
    EXPECT_EQ(readStrings(), (std::vector<StringValue>{{u"Folder", u"/a/much/longer/folder/than/the/next/value"},
                                                       {u"Encoder", u"Lame"},
                                                       {u"Odd", u"ab"},
                                                       {u"Embedded", u"one"},
                                                       {u"Empty", u""}}));
}

TEST_F(AppSettingsTest, EachReaderKeepsOnlyItsOwnType)
{
    setDword(u"FolderOpt", 1);
    setString(u"Folder", u"/out");
    // These four types hold text or numbers much like the two supported ones, yet both readers
    // must pass over them. DeleteWAV is stored last to show that a foreign type is skipped and
    // does not end the read.
    setRaw(u"Expand", REG_EXPAND_SZ, utf16Bytes(u"$HOME"));
    setRaw(u"Multi", REG_MULTI_SZ, utf16Bytes(u"a") + utf16Bytes(u""));
    setRaw(u"Binary", REG_BINARY, dwordBytes(5));
    setRaw(u"Quad", REG_QWORD, dwordBytes(5) + dwordBytes(0));
    setDword(u"DeleteWAV", 0);
    EXPECT_EQ(readDwords(), (std::vector<DwordValue>{{u"FolderOpt", 1}, {u"DeleteWAV", 0}}));
    EXPECT_EQ(readStrings(), (std::vector<StringValue>{{u"Folder", u"/out"}}));
}

TEST_F(AppSettingsTest, AnUnusableRegistryGivesDefaultsAndStoresNothing)
{
    // The registry file's folder is a plain file: no key can be opened or created.
    const auto dir = testenv::makeTempDir("settings");
    std::ofstream(dir / "not-a-folder") << "x";
    // The final 1 lets this replace a value that the variable may already have.
    setenv("WAVORY_REGISTRY", (dir / "not-a-folder" / "registry.reg").c_str(), 1);

    // The list starts with an entry so that the test can tell a failed read that leaves it alone
    // from one that clears it.
    std::vector<DwordValue> dwords = {{u"Kept", 1}};
    EXPECT_NE(ReadDwordValues(key, dwords), ERROR_SUCCESS);
    EXPECT_EQ(dwords, (std::vector<DwordValue>{{u"Kept", 1}}));
    std::u16string folder = u"/music/album";
    GetOutputFolder(folder);
    EXPECT_EQ(folder, u"/music/album");
    EXPECT_NE(WriteStringValues(key, {{u"Folder", u"/out"}}), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(dir / "not-a-folder" / "registry.reg"));
}

TEST(FindValue, ComparesNamesExactlyAndFindsTheFirst)
{
    const std::vector<StringValue> list = {{u"Encoder", u"first"}, {u"encoder", u"lower"}, {u"Encoder", u"second"}};
    // The result is an iterator to the first match in list order, so the later "second" is hidden.
    // A name that is not found gives end(), which must be checked before it is dereferenced.
    EXPECT_EQ(FindValue(list, u"Encoder")->value, u"first");
    EXPECT_EQ(FindValue(list, u"encoder")->value, u"lower");
    EXPECT_EQ(FindValue(list, u"ENCODER"), list.end());
    EXPECT_EQ(FindValue(list, u"Encoder "), list.end());
    const std::vector<DwordValue> empty;
    EXPECT_EQ(FindValue(empty, u"FolderOpt"), empty.end());
}
