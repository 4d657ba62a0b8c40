// The registry shared between processes and threads: every call sees the file as it is now, and
// concurrent writers lose nothing.

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// Runs a helper program, registry_test_tool, against the same registry file as this process and
// compares what both sides see. The arguments name a command and a key, the exit code carries the
// result, and output can be sent to a file for reading back. Starting and waiting are separate
// steps, so that two children can write while this process writes from threads of its own. The
// environment declared here is handed to each child, which is how it learns the registry's path.
extern char** environ;

using namespace regtest;
namespace fs = std::filesystem;

namespace {

// Takes the arguments by value because argv points into these strings, which must stay alive and
// writable until the spawn returns. Gives -1 when the program could not be started.
pid_t startTool(std::vector<std::string> args, const fs::path& output = "/dev/null")
{
    const std::string tool = (testenv::buildDir() / "bin" / "registry_test_tool").string();
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is the child's standard output; an earlier output file is emptied first.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Gives the exit code, or -1 when the child never started, could not be waited for or was ended by
// a signal, so -1 cannot be mistaken for a code of the tool.
int waitTool(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runTool(const std::vector<std::string>& args, const fs::path& output = "/dev/null")
{
    return waitTool(startTool(args, output));
}

} // namespace

TEST(RegistryProcesses, ChangesAreSeenAcrossProcesses)
{
    const auto file = testenv::useFreshRegistry();
    const auto output = file.parent_path() / "out.txt";
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Shared", key), ERROR_SUCCESS);
    ASSERT_EQ(set(key, u"Folder", REG_SZ, sz(u"/home/a/Music")), ERROR_SUCCESS);

    ASSERT_EQ(runTool({"get", "Software\\Shared", "folder"}, output), 0);
    EXPECT_EQ(readText(output), "/home/a/Music");

    // This process already holds the file's content; the other process's change must still show.
    ASSERT_EQ(runTool({"set", "Software\\Shared", "FromChild", "written elsewhere"}), 0);
    EXPECT_EQ(query(key, u"FromChild").data, sz(u"written elsewhere"));
    EXPECT_EQ(query(key, u"Folder").data, sz(u"/home/a/Music"));

    ASSERT_EQ(runTool({"deltree", "Software\\Shared"}), 0);
    // The handle outlives its key: after the other process deletes the tree, it reports the
    // deletion and not a missing value.
    EXPECT_EQ(query(key, u"Folder").status, ERROR_KEY_DELETED);
    EXPECT_EQ(runTool({"get", "Software\\Shared", "Folder"}), 2);
}

TEST(RegistryProcesses, ConcurrentWritersLoseNothing)
{
    const auto file = testenv::useFreshRegistry();
    constexpr int kPerWriter = 200;
    const std::string count = std::to_string(kPerWriter);
    const pid_t first = startTool({"fill", "Software\\Race", "A", count});
    const pid_t second = startTool({"fill", "Software\\Race", "B", count});
    // This process writes at the same time, through its own threads.
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            Key key;
            ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Race", key), ERROR_SUCCESS);
            for (DWORD i = 0; i < 40; ++i) {
                // Builds a name unique to thread and step: t = 0 gives T0-Ax for i = 0 and T0-Bxx
                // for i = 27, where the second x shows the alphabet has wrapped once.
                const std::u16string name = u"T" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u"-"
                    + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + std::u16string(i / 26 + 1, u'x');
                ASSERT_EQ(set(key, name.c_str(), REG_DWORD, dword(i)), ERROR_SUCCESS);
                EXPECT_EQ(query(key, name.c_str()).data, dword(i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(waitTool(first), 0);
    ASSERT_EQ(waitTool(second), 0);

    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, key.out()), ERROR_SUCCESS);
    // 2 * 200 from the children and 3 * 40 from the threads make 520; a lost update would lower
    // the count.
    EXPECT_EQ(valueNames(key).size(), 2u * kPerWriter + 3u * 40u);
    for (const char* prefix : {"A", "B"}) {
        for (DWORD i = 0; i < kPerWriter; ++i) {
            const std::string name = prefix + std::to_string(i);
            // Widening character by character is enough because the names are plain ASCII.
            const std::u16string wide(name.begin(), name.end());
            ASSERT_EQ(query(key, wide.c_str()).data, dword(i)) << name;
        }
    }
    // Nothing but the file and its lock file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}
