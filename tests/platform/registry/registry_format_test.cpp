// The registry file: export-format text for every value type, hand-written files, damaged files
// set aside, and where the file lives.

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace regtest;
namespace fs = std::filesystem;

namespace {

// Lists the entries in the file's own folder whose names start with prefix; rfind with position 0
// tests only the start. Directory order is unspecified, so callers should rely on the count or on
// a single match.
std::vector<fs::path> filesBeside(const fs::path& file, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

} // namespace

// Sets values through the API, checks the exact lines in the file, then parses a copy and expects
// the same types, bytes and order.
TEST(RegistryFormat, EveryValueTypeRoundTripsThroughTheText)
{
    const auto file = testenv::useFreshRegistry();
    // Bytes 00, 07, 0e and so on, wrapping past 255: enough for the hex list to need more than one
    // line.
    std::vector<BYTE> longBinary(100);
    for (std::size_t i = 0; i < longBinary.size(); ++i)
        longBinary[i] = static_cast<BYTE>(i * 7);

    struct Case {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> data;
        std::string line; // the line expected in the file, empty when not checked
    };
    // A REG_SZ is quoted only if its bytes are valid UTF-16 on one line with a single NUL, at the
    // end; otherwise hex(1) keeps the exact bytes. In the same way a REG_DWORD that is not four
    // bytes long falls back to hex(4). Other types carry their number in hexadecimal, so
    // REG_QWORD, 11, is hex(b). The nameless default value is written as @, while a value really
    // named "@" stays in quotes.
    const Case cases[] = {
        {u"Folder", REG_SZ, sz(u"/home/a/Music"), "\"Folder\"=\"/home/a/Music\""},
        {u"Tricky", REG_SZ, sz(u"say \"hi\" C:\\dir\\"), "\"Tricky\"=\"say \\\"hi\\\" C:\\\\dir\\\\\""},
        {u"Unicode", REG_SZ, sz(u"Grüße 日本 \U0001F3B5"), "\"Unicode\"=\"Grüße 日本 \U0001F3B5\""},
        {u"Empty", REG_SZ, sz(u""), "\"Empty\"=\"\""},
        {u"Newline", REG_SZ, sz(u"a\nb"), "\"Newline\"=hex(1):61,00,0a,00,62,00,00,00"},
        {u"NoNul", REG_SZ, bytesOf(u"abc"), "\"NoNul\"=hex(1):61,00,62,00,63,00"},
        {u"InnerNul", REG_SZ, bytesOf(std::u16string(u"a\0b\0", 4)), "\"InnerNul\"=hex(1):61,00,00,00,62,00,00,00"},
        {u"OddBytes", REG_SZ, {0x61, 0x00, 0x62}, "\"OddBytes\"=hex(1):61,00,62"},
        {u"NoBytes", REG_SZ, {}, "\"NoBytes\"=hex(1):"},
        {u"LoneSurrogate", REG_SZ, sz(u"\xD800"), "\"LoneSurrogate\"=hex(1):00,d8,00,00"},
        {u"Ten", REG_DWORD, dword(10), "\"Ten\"=dword:0000000a"},
        {u"Max", REG_DWORD, dword(0xFFFFFFFFu), "\"Max\"=dword:ffffffff"},
        {u"ShortDword", REG_DWORD, {1, 2, 3}, "\"ShortDword\"=hex(4):01,02,03"},
        {u"Binary", REG_BINARY, {0x00, 0xff, 0x10}, "\"Binary\"=hex:00,ff,10"},
        {u"NoBinary", REG_BINARY, {}, "\"NoBinary\"=hex:"},
        {u"Expand", REG_EXPAND_SZ, sz(u"%HOME%"), "\"Expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00"},
        {u"Multi", REG_MULTI_SZ, bytesOf(std::u16string(u"a\0b\0\0", 5)), "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00"},
        {u"Quad", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0x80}, "\"Quad\"=hex(b):01,00,00,00,00,00,00,80"},
        {u"None", REG_NONE, {}, "\"None\"=hex(0):"},
        {u"Custom", 0x12345, {0xAB}, "\"Custom\"=hex(12345):ab"},
        {u"", REG_SZ, sz(u"default \"quoted\""), "@=\"default \\\"quoted\\\"\""},
        {u"na\"me\\", REG_SZ, sz(u"v"), "\"na\\\"me\\\\\"=\"v\""},
        {u"@", REG_DWORD, dword(1), "\"@\"=dword:00000001"},
        {u"Long", REG_BINARY, longBinary, ""},
    };

    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Format\\Values", key), ERROR_SUCCESS);
    for (const Case& c : cases)
        ASSERT_EQ(set(key, c.name.c_str(), c.type, c.data), ERROR_SUCCESS);

    // The key is still open here, so the changes must be in the file once set has returned, not
    // when the key closes.
    const std::string text = readText(file);
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n[HKEY_CURRENT_USER\\Software\\Format\\Values]\n"), std::string::npos) << text;
    // This value spans several lines, so only its start and the presence of a continuation are
    // checked.
    EXPECT_NE(text.find("\"Long\"=hex:00,07,0e,"), std::string::npos);
    EXPECT_NE(text.find(",\\\n  "), std::string::npos) << "long hex lists continue on the next line";
    for (const Case& c : cases) {
        if (!c.line.empty()) {
            // The newlines on both sides demand a whole line. Without them "NoBytes"=hex(1): would
            // also match if bytes followed it.
            EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << c.line << "\n--- in ---\n" << text;
        }
    }

    // Another path makes the reader parse the text instead of using what it already holds.
    const auto copy = file.parent_path() / "copy.reg";
    fs::copy_file(file, copy);
    setenv("WAVORY_REGISTRY", copy.c_str(), 1);
    Key reread;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Format\\Values", 0, KEY_READ, reread.out()),
              ERROR_SUCCESS);
    std::vector<std::u16string> expectedNames;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line);
        const Stored stored = query(reread, c.name.c_str());
        EXPECT_EQ(stored.status, ERROR_SUCCESS);
        EXPECT_EQ(stored.type, c.type);
        EXPECT_EQ(stored.data, c.data);
        expectedNames.push_back(c.name);
    }
    // Names come back in the order they were set, and comparing the full list also catches a value
    // too many.
    EXPECT_EQ(valueNames(reread), expectedNames);
}

TEST(RegistryFormat, ReadsFilesPeopleEdit)
{
    const auto file = testenv::useFreshRegistry();
    // What a person may write and the program would not: a byte order mark, CRLF, blanks around
    // the equals sign and at the line end, short dwords, upper-case hex digits, an indented
    // continuation and a root name in lower case.
    writeText(file,
              "\xEF\xBB\xBFREGEDIT4\r\n"
              "\r\n"
              "; written by hand\r\n"
              "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
              "\"Folder\" = \"/home/b/Music\"   \r\n"
              "\"Count\"=dword:A\r\n"
              "\"Blob\"=hex:DE,AD,\\\r\n"
              "    BE,EF\r\n"
              "\"Late\"=dword:1\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\Hand\\Empty]\r\n"
              "[hkey_classes_root\\CLSID\\{X}\\InprocServer32]\r\n"
              "@=\"/lib/x.so\"\r\n"
              "[HKEY_CURRENT_USER\\software\\HAND]\r\n"
              "\"LATE\"=dword:2\r\n");
    Key hand;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Hand", 0, KEY_READ, hand.out()), ERROR_SUCCESS);
    EXPECT_EQ(query(hand, u"Folder").data, sz(u"/home/b/Music"));
    // The digits are hexadecimal and need no padding: A is 10.
    EXPECT_EQ(query(hand, u"Count").data, dword(10));
    EXPECT_EQ(query(hand, u"Blob").data, (std::vector<BYTE>{0xDE, 0xAD, 0xBE, 0xEF}));
    // A key without values still exists, and the second section, spelled HAND, has not added
    // another key.
    EXPECT_EQ(subkeyNames(hand), std::vector<std::u16string>{u"Empty"});
    // A key or value written again, in any letter case, is the same one: first place and spelling.
    EXPECT_EQ(valueNames(hand), (std::vector<std::u16string>{u"Folder", u"Count", u"Blob", u"Late"}));
    // The later line wins: dword:2 replaces dword:1, and the lookup ignores case as well.
    EXPECT_EQ(query(hand, u"late").data, dword(2));
    Key software;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, software.out()), ERROR_SUCCESS);
    // Classes appears here although the file names only hkey_classes_root: that root is a view of
    // Software\Classes under HKEY_CURRENT_USER. It comes second because its section follows
    // Hand's.
    EXPECT_EQ(subkeyNames(software), (std::vector<std::u16string>{u"Hand", u"Classes"}));
    Key server;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32", 0, KEY_READ, server.out()),
              ERROR_SUCCESS);
    // A null name reads the default value, the one written as @.
    EXPECT_EQ(query(server, nullptr).data, sz(u"/lib/x.so"));
}

// A line that does not parse costs only itself: everything else is read, a reader never touches
// the file, and the first change keeps the damaged file as a copy beside it.
TEST(RegistryFormat, DamagedLinesAreLeftOutAndTheRestKept)
{
    const std::string good = "[HKEY_CURRENT_USER\\Software\\X]\n\"good\"=\"kept\"\n";
    // Each text holds the good key and one kind of damage, before or after it: a missing header, a
    // value without a usable key, a bad escape, bad or cut hex, nine dword digits, a deletion
    // entry, an open bracket, invalid UTF-8, NULs, a missing end quote. The text with NULs passes
    // its length, 14, since a plain literal would end at the first one.
    const std::string damagedTexts[] = {
        "this is not a registry\n" + good,
        "REGEDIT4\n\"Orphan\"=\"value before any key\"\n" + good,
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\X]\n\"lost\"=\"under a bad key\"\n" + good,
        "REGEDIT4\n" + good + "\"a\"=\"bad \\q escape\"\n",
        "REGEDIT4\n" + good + "\"a\"=hex:01,zz\n",
        "REGEDIT4\n" + good + "\"a\"=dword:123456789\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\Software\\Y]\n" + good,
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Y\n" + good,
        "REGEDIT4\n" + good + "\"a\"=\"\xff\xfe\"\n",
        "REGEDIT4\n" + good + std::string("\"a\0b\"=\"x\"\n\0\0\0\n", 14),
        "REGEDIT4\n" + good + "\"a\"=hex:01,\\\n",
        "REGEDIT4\n" + good + "\"truncated\"=\"no end",
    };
    for (const std::string& damaged : damagedTexts) {
        SCOPED_TRACE(damaged);
        // A new registry for each text, so the count of copies starts at none.
        const auto file = testenv::useFreshRegistry();
        writeText(file, damaged);

        testing::internal::CaptureStderr();
        Key key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_READ, key.out()), ERROR_SUCCESS);
        EXPECT_EQ(query(key, u"good").data, sz(u"kept"));
        // The damage is reported on stderr when the file is read, even though opening the key
        // succeeds.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(file.string() + " is damaged"), std::string::npos);
        EXPECT_EQ(readText(file), damaged) << "a reader never rewrites the file";
        EXPECT_TRUE(filesBeside(file, "registry.reg.damaged-").empty());

        // The first change keeps a copy of the file as it was and tells the user its name, once.
        std::vector<std::string> notices;
        // The sink refers to the local vector, so it is cleared below before notices goes out of
        // scope.
        registry::setNoticeSink([&notices](const std::string& message) { notices.push_back(message); });
        ASSERT_EQ(set(HKEY_CURRENT_USER, u"After", REG_DWORD, dword(1)), ERROR_SUCCESS);
        // By now the file has been rewritten whole, so a second change must make neither another
        // copy nor another notice.
        ASSERT_EQ(set(HKEY_CURRENT_USER, u"Again", REG_DWORD, dword(2)), ERROR_SUCCESS);
        registry::setNoticeSink({});
        const auto aside = filesBeside(file, "registry.reg.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(aside[0]), damaged);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(aside[0].string()), std::string::npos) << notices[0];
        // The key was opened before the rewrite and must still find its value afterwards.
        EXPECT_EQ(query(key, u"good").data, sz(u"kept"));
        EXPECT_EQ(query(HKEY_CURRENT_USER, u"After").data, dword(1));
    }
}

TEST(RegistryFormat, AUtf16FileIsReadAsItsText)
{
    const auto file = testenv::useFreshRegistry();
    const std::u16string text = u"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\X]\r\n\"good\"=\"k\u00e9pt\"\r\n";
    // FF FE marks UTF-16 with the low byte first. The units are then copied as they lie in memory,
    // which matches that mark on a little-endian machine. The length is given in bytes because
    // each ASCII unit contains a zero byte, where a C string would end.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    writeText(file, bytes);
    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_READ, key.out()), ERROR_SUCCESS);
    EXPECT_EQ(query(key, u"good").data, sz(u"k\u00e9pt"));
}

// A FIFO would block every open for reading: refused at once, reads and writes alike.
TEST(RegistryFile, AFifoInPlaceOfTheFileIsRefused)
{
    const auto file = testenv::useFreshRegistry();
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.out()), ERROR_CANTREAD);
    // A change fails with the read error too: what could not be read is not overwritten.
    EXPECT_EQ(set(HKEY_CURRENT_USER, u"Any", REG_DWORD, dword(1)), ERROR_CANTREAD);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("it is not a regular file"), std::string::npos);
    struct stat st{};
    // lstat looks at the path itself without opening it. Finding the FIFO still there shows that
    // the refused change did not put a regular file in its place.
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it is";
}

TEST(RegistryFile, LocationFoldersModeAndLinks)
{
    testenv::useFreshRegistry();
    const auto home = testenv::makeTempDir("registry-home");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, since a later setenv may invalidate the pointer getenv returned.
    const std::string restoreHome = savedHome ? savedHome : "";
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string restoreXdg = savedXdg ? savedXdg : "";

    struct Case {
        std::string registry;
        std::string xdg;
        fs::path expected;
    };
    // WAVORY_REGISTRY comes first, then XDG_CONFIG_HOME, then .config under HOME. An empty
    // variable counts as unset, and a relative XDG_CONFIG_HOME is passed over.
    const Case cases[] = {
        {(home / "explicit" / "deep" / "r.reg").string(), (home / "xdg").string(),
         home / "explicit" / "deep" / "r.reg"},
        {"", (home / "xdg").string(), home / "xdg" / "wavory" / "registry.reg"},
        {"", "", home / ".config" / "wavory" / "registry.reg"},
        {"", "relative/ignored", home / ".config" / "wavory" / "registry.reg"},
    };
    setenv("HOME", home.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        setenv("WAVORY_REGISTRY", c.registry.c_str(), 1);
        setenv("XDG_CONFIG_HOME", c.xdg.c_str(), 1);
        EXPECT_EQ(registry::filePath(), c.expected.string());
        // The folders on the way do not exist yet, so the first change has to create them, two
        // levels deep in the explicit case.
        ASSERT_EQ(set(HKEY_CURRENT_USER, u"Here", REG_DWORD, dword(1)), ERROR_SUCCESS);
        struct stat st{};
        ASSERT_EQ(stat(c.expected.c_str(), &st), 0);
        // Only the owner may read or write the file.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Each case has to create its file anew; the last two share a path and would otherwise
        // hide a failure. remove_all does not mind a folder that is not there.
        fs::remove_all(home / "explicit");
        fs::remove_all(home / "xdg");
        fs::remove_all(home / ".config");
    }
    setenv("HOME", restoreHome.c_str(), 1);
    // A variable that was unset is removed again, not left behind as an empty string.
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", restoreXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    // A registry file that is a symbolic link stays one; the change lands in its target.
    const auto file = testenv::useFreshRegistry();
    const auto target = file.parent_path() / "elsewhere.reg";
    writeText(target, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Linked]\n");
    fs::create_symlink(target, file);
    Key linked;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Linked", linked), ERROR_SUCCESS);
    ASSERT_EQ(set(linked, u"Kept", REG_DWORD, dword(3)), ERROR_SUCCESS);
    // Writing a new file and renaming it over this path would have replaced the link with a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_NE(readText(target).find("\"Kept\"=dword:00000003"), std::string::npos);
}
