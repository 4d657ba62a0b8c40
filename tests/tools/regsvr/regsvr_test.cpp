/*
 * Runs the built regsvr program through the shell and checks its exit status, its messages and the
 * registration it leaves behind. SetUp gives each test a fresh registry and finds the test
 * component's library. The program runs as a separate process while classRegistered() reads the
 * registry from this one, so the tests depend on both using the same registry.
 */
#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    // Stays -1 when the program could not be started and is set to -1 when a signal ended it;
    // regsvr itself exits with 0 to 4.
    int exitCode = -1;
    std::string output; // standard output and error together
};

// environment: assignments placed before the command, so they reach regsvr and not this process.
Outcome runRegsvr(const std::string& arguments, const std::string& environment = "")
{
    // environment is joined directly to the program's path, so a non-empty one must end with a
    // space.
    std::string command = environment + testenv::shellQuote((testenv::buildDir() / "bin" / "regsvr").string()) + " "
                          + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        outcome.output += buffer;
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 3 must be unpacked by
    // WEXITSTATUS.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Only the key's existence counts; its value is not read.
bool classRegistered()
{
    // The test component's class that registration writes.
    std::u16string key = u"CLSID\\{9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A01}\\InprocServer32";
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

class Regsvr : public testing::Test {
protected:
    void SetUp() override
    {
        // Without this, a class registered by an earlier test could make a later check pass or
        // fail wrongly.
        testenv::useFreshRegistry();
        m_component = testenv::library("wavory_test_component").string();
    }
    std::string m_component;
};

TEST_F(Regsvr, RegistersAndUnregistersAComponentLibrary)
{
    Outcome reg = runRegsvr(testenv::shellQuote(m_component));
    EXPECT_EQ(reg.exitCode, 0) << reg.output;
    EXPECT_NE(reg.output.find("DllRegisterServer"), std::string::npos) << reg.output;
    EXPECT_NE(reg.output.find("S_OK (0x00000000)"), std::string::npos) << reg.output;
    EXPECT_TRUE(classRegistered());

    // Undoes the registration made above, so the order of the two runs matters.
    Outcome unreg = runRegsvr("-u " + testenv::shellQuote(m_component));
    EXPECT_EQ(unreg.exitCode, 0) << unreg.output;
    EXPECT_NE(unreg.output.find("DllUnregisterServer"), std::string::npos) << unreg.output;
    EXPECT_FALSE(classRegistered());
}

TEST_F(Regsvr, RelativePathIsRegisteredAsAbsolute)
{
    auto lib = testenv::library("wavory_test_component");
    // Changing to the library's folder and passing only its file name gives regsvr a relative
    // path, which it must resolve before loading.
    std::string command = "cd " + testenv::shellQuote(lib.parent_path().string()) + " && "
                          + testenv::shellQuote((testenv::buildDir() / "bin" / "regsvr").string()) + " "
                          + testenv::shellQuote(lib.filename().string()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A01}\\InprocServer32", 0,
                            KEY_READ, &h),
              ERROR_SUCCESS);
    char16_t path[4096] = {};
    DWORD size = sizeof path;
    DWORD type = 0;
    // A null value name reads the key's default value, where the library path is stored. size is
    // in bytes, not characters.
    ASSERT_EQ(RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    RegCloseKey(h);
    // A leading slash is what makes the recorded path absolute.
    EXPECT_EQ(path[0], u'/');
}

TEST_F(Regsvr, EveryFailureHasAMessageAndANonZeroExit)
{
    auto dir = testenv::makeTempDir("regsvr");
    auto textFile = dir / "notes.so";
    std::ofstream(textFile) << "not a library\n";
    // A registry file that cannot be written: its folder is a regular file.
    auto blocker = dir / "blocker";
    // Opening a path below a regular file fails for every user, root included, which a permission
    // bit would not ensure.
    std::ofstream(blocker) << "x";
    std::string unwritable = "WAVORY_REGISTRY=" + testenv::shellQuote((blocker / "registry.reg").string()) + " ";

    struct Case {
        const char* what;
        std::string arguments;
        int exitCode;
        const char* message;
        std::string environment = "";
    };
    // The cases follow regsvr's own order of checks: arguments (2), loading (3), entry point (4),
    // then the call itself (1). wavory_com serves as a library that loads but has no entry point.
    // Only the last case gets as far as calling one, and it is pointed at the unwritable registry.
    const Case cases[] = {
        {"no library named", "", 2, "usage: regsvr"},
        {"unknown option", "-x " + testenv::shellQuote(m_component), 2, "unexpected argument"},
        {"two libraries", testenv::shellQuote(m_component) + " " + testenv::shellQuote(m_component), 2,
         "unexpected argument"},
        {"missing file", testenv::shellQuote((dir / "missing.so").string()), 3, "cannot load"},
        {"not a library", testenv::shellQuote(textFile.string()), 3, "cannot load"},
        {"no entry point", testenv::shellQuote(testenv::library("wavory_com").string()), 4, "has no DllRegisterServer"},
        {"no entry point, unregistering", "-u " + testenv::shellQuote(testenv::library("wavory_com").string()), 4,
         "has no DllUnregisterServer"},
        {"registration fails", testenv::shellQuote(m_component), 1, "SELFREG_E_CLASS (0x80040201)", unwritable},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all cases share the same two checks.
        SCOPED_TRACE(c.what);
        Outcome outcome = runRegsvr(c.arguments, c.environment);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
    EXPECT_FALSE(classRegistered()) << "nothing reached the test's own registry";
}

// Requested help exits with 0, whereas the same usage text after wrong arguments comes with 2.
TEST_F(Regsvr, HelpIsNotAFailure)
{
    Outcome help = runRegsvr("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: regsvr [-u] LIBRARY.so"), std::string::npos);
}

} // namespace
