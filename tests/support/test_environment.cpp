#include "support/test_environment.h"

#include <cstdlib>
#include <sys/wait.h>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testenv {
namespace {

std::vector<std::filesystem::path>& tempDirs()
{
    static std::vector<std::filesystem::path> dirs;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit([] {
            std::error_code ec;
            for (const auto& d : tempDirs())
                std::filesystem::remove_all(d, ec);
        });
    }
    return dirs;
}

std::mutex& tempMutex()
{
    static std::mutex m;
    return m;
}

std::string shellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

} // namespace

std::filesystem::path buildDir()
{
    // The build this test belongs to; WAVORY_BUILD_DIR of a calling script may be relative.
    return WAVORY_TEST_BUILD_DIR;
}

std::filesystem::path makeTempDir(const std::string& tag)
{
    std::lock_guard lock(tempMutex());
    std::string pattern = (std::filesystem::temp_directory_path() / ("wavory-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    tempDirs().push_back(pattern);
    return pattern;
}

std::filesystem::path useFreshRegistry()
{
    auto file = makeTempDir("registry") / "registry.reg";
    setenv("WAVORY_REGISTRY", file.c_str(), 1);
    return file;
}

void hideMachineRegistry()
{
    setenv("WAVORY_MACHINE_REGISTRY", (makeTempDir("machine") / "none.reg").c_str(), 1);
}

int regsvr(const std::filesystem::path& lib, bool unregister)
{
    std::string cmd = shellQuote((buildDir() / "bin" / "regsvr").string());
    if (unregister)
        cmd += " -u";
    cmd += " " + shellQuote(lib.string()) + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path library(const std::string& name)
{
    return buildDir() / "lib" / ("lib" + name + ".so");
}

} // namespace testenv
