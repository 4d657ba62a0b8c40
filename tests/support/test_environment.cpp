/*
 * Gives test processes their own surroundings: temporary folders, registry files named through
 * environment variables, generated media and the build's tools. Temporary folders are recorded in
 * one list, which an exit handler walks to delete them; both registry functions build on that.
 * Media files are instead kept in the build folder under a hash of their recipe, so one process
 * can use what another made.
 */
#include "support/test_environment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <sys/wait.h>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace testenv {
namespace {

std::vector<std::filesystem::path>& tempDirs()
{
    // Constructed before the handler is registered, so at exit the handler runs first and still
    // finds the list alive.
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

// FNV-1a: the same name for the same recipe in every process.
std::string recipeKey(const std::string& recipe)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : recipe)
        hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

std::string shellQuote(const std::string& s)
{
    // Within single quotes only the quote itself is special, so it's becomes 'it'\''s': close, an
    // escaped quote, reopen.
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::filesystem::path buildDir()
{
    // The build this test belongs to; WAVORY_BUILD_DIR of a calling script may be relative.
    return WAVORY_TEST_BUILD_DIR;
}

std::filesystem::path makeTempDir(const std::string& tag)
{
    // Covers the list as well as the first-time registration of the exit handler.
    std::lock_guard lock(tempMutex());
    // mkdtemp writes the chosen name over the six X's, so the string must be modifiable.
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

std::filesystem::path sharedMediaFolder()
{
    return buildDir() / "test-media";
}

std::filesystem::path sharedMedia(const std::string& recipe, const std::string& extension)
{
    const auto folder = sharedMediaFolder();
    const auto path = folder / (recipeKey(recipe) + "." + extension);
    if (std::filesystem::exists(path))
        return path;
    std::filesystem::create_directories(folder);
    // Made under a name of this process, then renamed: a reader never sees half a file, and two
    // processes making the same file at once each rename a whole one into place.
    const auto partial = folder / ("partial-" + std::to_string(getpid()) + "-" + recipeKey(recipe) + "." + extension);
    // The recipe goes in unquoted so that the shell splits it into arguments; a recipe must
    // therefore quote its own paths where they need it.
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + recipe + " "
                                + shellQuote(partial.string()) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::error_code ec;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::filesystem::remove(partial, ec);
        throw std::runtime_error("ffmpeg could not make test media from: " + recipe);
    }
    std::filesystem::rename(partial, path);
    return path;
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
    // -1 stands for a command that did not exit by itself, such as one ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path library(const std::string& name)
{
    return buildDir() / "lib" / ("lib" + name + ".so");
}

} // namespace testenv
