// wavory-convert --list-encoders over a real registry: the enumerator and plug-ins registered with
// regsvr, listed by the built program in enumeration order.

#include "cli_process.h"
#include "support/test_environment.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using clitest::lines;
using clitest::runCli;

// Both strings come from compile definitions, so a test compares the program's output with a name
// fixed at build time for that library.
struct Plugin {
    const char* library;
    const char* displayName;
};
// The two plug-ins installed beside each other; tests/cli/CMakeLists.txt picks them.
const Plugin kFirst{WAVORY_CLI_FIRST_PLUGIN, WAVORY_CLI_FIRST_NAME};
const Plugin kSecond{WAVORY_CLI_SECOND_PLUGIN, WAVORY_CLI_SECOND_NAME};

// A failed ASSERT leaves this helper but not the test that called it, so later expectations may
// fail too; the name in the message points to the registration that caused it.
void registerLibrary(const char* name)
{
    ASSERT_EQ(testenv::regsvr(testenv::library(name)), 0) << name;
}

// An entry left behind by a plug-in whose class is gone (uninstalled without unregistering).
void addStaleEntry()
{
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key when it exists and creates it when not, so this works before
    // or after a plug-in has registered.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string data =
        u"0b6f1f3e-2a4c-4d55-8e77-9a1b2c3d4e5f 6c0d2e4f-8a1b-4c3d-9e5f-0a1b2c3d4e5f";
    // The size is in bytes and counts the terminating null: 73 characters plus one, times 2, is
    // 148.
    ASSERT_EQ(RegSetValueExW(key, u"GoneEnc", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The library of the one encoder entry there is now, as if the plug-in had moved: its class's
// InprocServer32 points at path.
void pointOnlyEntryAt(const std::string& path)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The two lengths use different units: nameLength counts characters (256), size counts bytes
    // (512). Both are overwritten with what was read.
    char16_t name[256];
    DWORD nameLength = 256;
    char16_t data[256] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    // Index 0 is the first entry, so the caller must have registered exactly one plug-in by now.
    // The key is closed before the status is checked, so a failure leaves no handle open.
    const LSTATUS status = RegEnumValueW(key, 0, name, &nameLength, nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
    const std::u16string entry(data); // "{interface} {class}", unbraced
    // The class id is what follows the space: "A B" gives CLSID\{B}\InprocServer32.
    const std::u16string server = u"CLSID\\{" + entry.substr(entry.find(u' ') + 1) + u"}\\InprocServer32";
    // Opened rather than created: the class must already be registered, or the test stops here
    // instead of inventing one.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Widens byte by byte, which suits ASCII paths.
    const std::u16string value(path.begin(), path.end());
    // The null name addresses the key's default value. EXPECT instead of ASSERT lets a failure
    // still reach RegCloseKey.
    EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

class ListEncodersTest : public ::testing::Test {
protected:
    // Tests depend on entry order and count, so each must start without the entries of the one
    // before.
    void SetUp() override { testenv::useFreshRegistry(); }
    void TearDown() override { testenv::hideMachineRegistry(); }
};

TEST_F(ListEncodersTest, NoPluginsRegisteredListsNothing)
{
    // The enumerator alone: the result is an empty list and no complaint, unlike the next test,
    // where a plug-in is there but this library is not.
    registerLibrary("tallyset");
    const auto result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// No enumerator registered (an empty registry, say): there is nothing that can read the list.
TEST_F(ListEncodersTest, WithoutTheEnumeratorTheListCannotBeRead)
{
    registerLibrary(kFirst.library);
    const auto result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("REGDB_E_CLASSNOTREG"), std::string::npos) << result.err;
}

TEST_F(ListEncodersTest, BothPluginsInTheOrderTheyWereRegistered)
{
    registerLibrary("tallyset");
    // Registered against the order in which the constants are declared, so a listing in that order
    // would be noticed.
    registerLibrary(kSecond.library);
    registerLibrary(kFirst.library);
    auto result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{kSecond.displayName, kFirst.displayName}));
    EXPECT_EQ(result.err, "");

    // Registering again keeps a plug-in's place: its entry is overwritten, not added.
    registerLibrary(kSecond.library);
    result = runCli({"--list-encoders"});
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{kSecond.displayName, kFirst.displayName}));
}

// An entry that cannot be created is left out and named; the entries after it are listed.
TEST_F(ListEncodersTest, AStaleEntryIsNamedAndTheEntriesAfterItListed)
{
    registerLibrary("tallyset");
    registerLibrary(kFirst.library);
    // Placed between the two real plug-ins, which makes it entry 2 of 3 and proves that the
    // listing goes on past it.
    addStaleEntry();
    registerLibrary(kSecond.library);
    const auto result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{kFirst.displayName, kSecond.displayName}));
    EXPECT_NE(result.err.find("encoder entry 2 of 3 cannot be used: REGDB_E_CLASSNOTREG"), std::string::npos)
        << result.err;
}

TEST_F(ListEncodersTest, APlugInWhoseLibraryIsGoneOrNoLibraryIsLeftOut)
{
    const fs::path folder = testenv::makeTempDir("list-broken");
    std::ofstream(folder / "notalib.so") << "not a library\n";
    // Two ways for loading to fail: a path with no file behind it, and a file that is no shared
    // library.
    for (const fs::path& library : {folder / "gone.so", folder / "notalib.so"}) {
        SCOPED_TRACE(library.string());
        // SetUp ran once for both passes. Without a new registry the second pass would start with
        // two entries, and pointOnlyEntryAt needs exactly one.
        testenv::useFreshRegistry();
        registerLibrary("tallyset");
        registerLibrary(kFirst.library);
        // Must come before the second plug-in registers, while the entry to break is still the
        // only one.
        pointOnlyEntryAt(library.string());
        registerLibrary(kSecond.library);
        const auto result = runCli({"--list-encoders"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(lines(result.out), std::vector<std::string>{kSecond.displayName});
        EXPECT_NE(result.err.find("encoder entry 1 of 2 cannot be used"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(library.filename().string()), std::string::npos) << result.err;
    }
}

TEST_F(ListEncodersTest, ThePluginsOfTheMachineFileAreListedBeneathTheUsersOwn)
{
    // As the package does: the libraries register into the machine file, the user has nothing.
    const auto machine = testenv::makeTempDir("machine") / "machine.reg";
    setenv("WAVORY_REGISTRY", machine.c_str(), 1);
    registerLibrary("tallyset");
    registerLibrary(kSecond.library);
    registerLibrary(kFirst.library);
    const auto user = testenv::useFreshRegistry();
    setenv("WAVORY_MACHINE_REGISTRY", machine.c_str(), 1);

    auto result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{kSecond.displayName, kFirst.displayName}));
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(std::filesystem::exists(user)) << "listing wrote into the user's registry";

    // The user's own registration of a plug-in stands first and is not listed twice.
    registerLibrary(kFirst.library);
    result = runCli({"--list-encoders"});
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{kFirst.displayName, kSecond.displayName}));

    // Without the machine file only what the user registered remains, and it still works.
    setenv("WAVORY_MACHINE_REGISTRY", (machine.parent_path() / "gone.reg").c_str(), 1);
    result = runCli({"--list-encoders"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("REGDB_E_CLASSNOTREG"), std::string::npos) << "the enumerator was the machine's";
}

// A registry file that cannot be read in full fails the listing with its reason, whatever could
// still be listed; a HOME that is a file only means the user has no registry of their own.
TEST_F(ListEncodersTest, AListThatCannotBeReadInFullFailsWithTheReason)
{
    const fs::path machine = testenv::makeTempDir("machine") / "machine.reg";
    setenv("WAVORY_REGISTRY", machine.c_str(), 1);
    registerLibrary("tallyset");
    registerLibrary(kFirst.library);
    std::ostringstream machineText;
    machineText << std::ifstream(machine, std::ios::binary).rdbuf();

    enum class Put { Nothing, Fifo, Folder, Garbage, HomeAFile };
    enum class Machine { Whole, StrayByte, Fifo };
    struct Case {
        const char* name;
        Put user;        // what stands where the user's registry goes
        Machine machine; // the machine file as written, with a line of one stray byte, or a FIFO
        int exitCode;
        std::vector<std::string> listed;
        const char* reason; // in the program's last words; "" for none
    };
    const Case cases[] = {
        {"user file a FIFO", Put::Fifo, Machine::Whole, 1, {}, "cannot be read: cannot read"},
        {"user file a folder", Put::Folder, Machine::Whole, 1, {}, "cannot be read: cannot read"},
        {"user file garbage", Put::Garbage, Machine::Whole, 1, {kFirst.displayName}, "registry.reg is damaged (line 1"},
        {"machine file damaged",
         Put::Nothing,
         Machine::StrayByte,
         1,
         {kFirst.displayName},
         "machine.reg is damaged (line"},
        {"machine file a FIFO", Put::Nothing, Machine::Fifo, 1, {}, "machine.reg: it is not a regular file"},
        {"HOME a file", Put::HomeAFile, Machine::Whole, 0, {kFirst.displayName}, ""},
    };
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string configHome = xdg ? xdg : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path user = testenv::useFreshRegistry();
        switch (c.user) {
        case Put::Nothing:
            break;
        case Put::Fifo:
            ASSERT_EQ(mkfifo(user.c_str(), 0600), 0);
            break;
        case Put::Folder:
            fs::create_directory(user);
            break;
        case Put::Garbage:
            std::ofstream(user, std::ios::binary) << "\x7f\x01garbage\n\xff\n";
            break;
        case Put::HomeAFile:
            std::ofstream(user) << "a file, no folder\n";
            unsetenv("WAVORY_REGISTRY");
            unsetenv("XDG_CONFIG_HOME");
            setenv("HOME", user.c_str(), 1);
            break;
        }
        fs::remove(machine);
        if (c.machine == Machine::Fifo)
            ASSERT_EQ(mkfifo(machine.c_str(), 0600), 0);
        else
            std::ofstream(machine, std::ios::binary)
                << machineText.str() << (c.machine == Machine::StrayByte ? "\x01\n" : "");
        setenv("WAVORY_MACHINE_REGISTRY", machine.c_str(), 1);

        const auto result = runCli({"--list-encoders"});
        setenv("HOME", home.c_str(), 1);
        if (!configHome.empty())
            setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(lines(result.out), c.listed);
        if (*c.reason) {
            const std::string last = lines(result.err).empty() ? "" : lines(result.err).back();
            EXPECT_EQ(last.rfind("wavory-convert: the encoder list", 0), 0u) << result.err;
            EXPECT_NE(last.find(c.reason), std::string::npos) << result.err;
        }
    }
}

TEST_F(ListEncodersTest, HelpVersionAndUsageErrors)
{
    auto result = runCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the help text free to change.
    EXPECT_EQ(result.out.rfind("Usage: wavory-convert [options] PATH...\n", 0), 0u);
    EXPECT_EQ(result.err, "");

    result = runCli({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.rfind("wavory-convert 1.", 0), 0u);

    struct UsageCase {
        std::vector<std::string> args;
        const char* message;
    };
    // Wrong usage exits with 2 and prints nothing to standard output. The error text is compared
    // whole: the message, then the line pointing to --help.
    const UsageCase cases[] = {
        {{}, "wavory-convert: no PATH given\n"},
        {{"--wav-only", "a.mp3"}, "wavory-convert: unknown option --wav-only\n"},
        {{"--list-encoders", "a.mp3"}, "wavory-convert: --list-encoders takes no PATH\n"},
    };
    for (const UsageCase& c : cases) {
        result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(c.message) + "Try 'wavory-convert --help' for more information.\n");
    }
}

} // namespace
