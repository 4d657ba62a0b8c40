// The machine's registrations beneath the user's: what reads see, where changes go, and what is
// left when the machine file goes away.

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace regtest;

namespace {

constexpr const char* kMachineText =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32]\n"
    "@=\"/usr/lib/wavory/libmachine.so\"\n"
    "\"ThreadingModel\"=\"Apartment\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Quorvane Technology\\AudioEncoder]\n"
    "\"MachineEnc\"=\"machine-entry\"\n"
    "\"SharedEnc\"=\"machine-shared\"\n";

const char16_t* kServerKey = u"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32";
const char16_t* kEncoderList = u"Software\\Quorvane Technology\\AudioEncoder";

// A fresh user registry and a machine file with kMachineText; gives the machine file's path.
std::filesystem::path useMachineFile()
{
    testenv::useFreshRegistry();
    const auto machine = testenv::makeTempDir("machine") / "machine.reg";
    writeText(machine, kMachineText);
    setenv("WAVORY_MACHINE_REGISTRY", machine.c_str(), 1);
    return machine;
}

struct MachineRegistry : ::testing::Test {
    void TearDown() override { testenv::hideMachineRegistry(); }
};

} // namespace

TEST_F(MachineRegistry, ShowsBeneathTheUsersOwnWhoseValuesWin)
{
    useMachineFile();
    Key server;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, server.out()), ERROR_SUCCESS);
    EXPECT_EQ(query(server, u"").data, sz(u"/usr/lib/wavory/libmachine.so"));

    Key userList;
    ASSERT_EQ(create(HKEY_CURRENT_USER, kEncoderList, userList), ERROR_SUCCESS);
    ASSERT_EQ(set(userList, u"sharedenc", REG_SZ, sz(u"user-shared")), ERROR_SUCCESS);
    ASSERT_EQ(set(userList, u"UserEnc", REG_SZ, sz(u"user-entry")), ERROR_SUCCESS);
    EXPECT_EQ(valueNames(userList), (std::vector<std::u16string>{u"sharedenc", u"UserEnc", u"MachineEnc"}));
    EXPECT_EQ(query(userList, u"SharedEnc").data, sz(u"user-shared"));
    EXPECT_EQ(query(userList, u"MachineEnc").data, sz(u"machine-entry"));

    // The user's own registration of the same class replaces the machine's path.
    Key userServer;
    ASSERT_EQ(create(HKEY_CLASSES_ROOT, kServerKey, userServer), ERROR_SUCCESS);
    ASSERT_EQ(set(userServer, nullptr, REG_SZ, sz(u"/home/a/build/lib/libmachine.so")), ERROR_SUCCESS);
    EXPECT_EQ(query(server, u"").data, sz(u"/home/a/build/lib/libmachine.so"));
    EXPECT_EQ(query(server, u"ThreadingModel").data, sz(u"Apartment"));
}

TEST_F(MachineRegistry, ChangesGoToTheUsersFileAndLeaveNothingOnceTheMachineFileIsGone)
{
    const auto machine = useMachineFile();
    const auto user = registry::filePath();

    // A value set on a key only the machine has lands in the user's file; the machine file is
    // never written.
    Key list;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kEncoderList, 0, KEY_ALL_ACCESS, list.out()), ERROR_SUCCESS);
    ASSERT_EQ(set(list, u"Chosen", REG_DWORD, dword(1)), ERROR_SUCCESS);
    EXPECT_EQ(readText(machine), kMachineText);
    const std::string userText = readText(user);
    EXPECT_NE(userText.find("\"Chosen\"=dword:00000001"), std::string::npos) << userText;
    EXPECT_EQ(userText.find("MachineEnc"), std::string::npos) << userText;

    // The user cannot remove the machine's entries; unregistering leaves them in place.
    EXPECT_EQ(RegDeleteValueW(list, u"MachineEnc"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID"), ERROR_FILE_NOT_FOUND);
    Key server;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, server.out()), ERROR_SUCCESS);

    // The package removed: none of its entries remains in any view.
    std::filesystem::remove(machine);
    EXPECT_EQ(valueNames(list), (std::vector<std::u16string>{u"Chosen"}));
    Key gone;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, gone.out()), ERROR_FILE_NOT_FOUND);
}

// A damaged machine file is read line by line, as the user's is: one stray byte costs its own line
// only. One that cannot be read at all leaves the user's own entries, and both are named.
TEST_F(MachineRegistry, AMachineFileIsReadLineByLineAndAnUnreadableOneIsNamed)
{
    struct Case {
        const char* name;
        std::string text; // "": a folder stands where the file should be; "fifo": a FIFO does
        std::vector<std::u16string> listed;
        const char* problem;
    };
    const std::string list = "[HKEY_CURRENT_USER\\Software\\Quorvane Technology\\AudioEncoder]\n";
    const Case cases[] = {
        {"stray byte",
         "REGEDIT4\n\n" + list + "\"MachineEnc\"=\"m\"\n\x01\n\"SharedEnc\"=\"s\"\n",
         {u"UserEnc", u"MachineEnc", u"SharedEnc"},
         "is damaged (line 5"},
        {"stray byte in a header",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\\x01]\n\"Lost\"=\"l\"\n" + list + "\"MachineEnc\"=\"m\"\n",
         {u"UserEnc", u"MachineEnc"},
         "is damaged (line 3"},
        {"folder", "", {u"UserEnc"}, "cannot read"},
        {"fifo", "fifo", {u"UserEnc"}, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::useFreshRegistry();
        const auto machine = testenv::makeTempDir("machine") / "machine.reg";
        if (c.text.empty())
            std::filesystem::create_directory(machine);
        else if (c.text == "fifo")
            ASSERT_EQ(mkfifo(machine.c_str(), 0600), 0);
        else
            writeText(machine, c.text);
        setenv("WAVORY_MACHINE_REGISTRY", machine.c_str(), 1);

        Key list;
        ASSERT_EQ(create(HKEY_CURRENT_USER, kEncoderList, list), ERROR_SUCCESS);
        ASSERT_EQ(set(list, u"UserEnc", REG_SZ, sz(u"user-entry")), ERROR_SUCCESS);
        EXPECT_EQ(valueNames(list), c.listed);
        const std::vector<std::string> problems = registry::readProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(machine.string()), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        if (c.text.size() > 4) {
            EXPECT_EQ(readText(machine), c.text) << "the machine's file is never moved or rewritten";
        }
    }
}

// A HOME that is a file holds no registry of the user's; reads see the machine's all the same.
TEST_F(MachineRegistry, AHomeThatIsAFileLeavesTheMachinesEntries)
{
    useMachineFile();
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string savedRegistry = std::getenv("WAVORY_REGISTRY");
    const auto home = testenv::makeTempDir("home") / "file";
    writeText(home, "not a folder\n");
    setenv("HOME", home.c_str(), 1);
    unsetenv("WAVORY_REGISTRY");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    unsetenv("XDG_CONFIG_HOME");

    Key list;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kEncoderList, 0, KEY_ALL_ACCESS, list.out()), ERROR_SUCCESS);
    EXPECT_EQ(valueNames(list), (std::vector<std::u16string>{u"MachineEnc", u"SharedEnc"}));
    EXPECT_EQ(registry::readProblems(), std::vector<std::string>{});
    EXPECT_EQ(set(list, u"UserEnc", REG_SZ, sz(u"u")), ERROR_CANTWRITE) << "there is nowhere to write";

    setenv("HOME", savedHome.c_str(), 1);
    setenv("WAVORY_REGISTRY", savedRegistry.c_str(), 1);
    if (!savedXdg.empty())
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}
