/*
 * Finds, parses and caches the machine's registry file and merges it under the user's content.
 * machineHive checks the file's identity on each call and parses again when it differs;
 * withMachineBeneath then reuses its last merge while both input trees are the same objects. The
 * shared trees are not modified after being returned, so a reader may keep an old one while a
 * newer one replaces it in the cache.
 */
#include "platform/registry/machine_hive.h"

#include "platform/base/path_parts.h"

#include "platform/registry/text_format.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace registry {

std::string machineFilePath()
{
    // A variable that is set but empty still wins, and gives the empty path that means no machine
    // file.
    if (const char* explicitPath = std::getenv("WAVORY_MACHINE_REGISTRY"))
        return explicitPath;
    Dl_info info{};
    // The address of this very function makes dladdr name the library that contains it, not the
    // main program.
    if (!dladdr(reinterpret_cast<const void*>(&machineFilePath), &info) || !info.dli_fname)
        return {};
    const std::string_view folder = base::folderWithSlash(info.dli_fname);
    return folder.empty() ? std::string() : std::string(folder) + "machine.reg";
}

} // namespace registry

namespace registry::detail {
namespace {

// Identity of the file as last read. Replacing it by a rename shows in the inode, rewriting it in
// place shows in size or modification time.
struct Version {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const Version& o) const
    {
        return path == o.path && device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

const std::shared_ptr<const Key>& nothing()
{
    static const std::shared_ptr<const Key> empty = std::make_shared<const Key>();
    return empty;
}

void reportOnce(const std::string& path, const std::string& problem)
{
    static std::mutex m;
    static std::set<std::string> reported;
    std::lock_guard guard(m);
    // insert reports true for a new path and problem pair only, so a lasting problem does not
    // flood stderr on repeated reads.
    if (reported.insert(path + problem).second)
        std::fprintf(stderr, "registry: machine registrations in %s are ignored: %s\n", path.c_str(),
                     problem.c_str());
}

std::shared_ptr<const Key> parse(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad()) {
        reportOnce(path, std::strerror(errno));
        return nothing();
    }
    // Parsing fills a fresh tree, so a file that fails halfway contributes none of its keys.
    auto root = std::make_shared<Key>();
    ParseError error;
    if (!parseRegistry(text.str(), *root, &error)) {
        reportOnce(path, "line " + std::to_string(error.line) + ": " + error.reason);
        return nothing();
    }
    return root;
}

// Values and keys of below that top lacks, added to top (recursively).
void addBeneath(Key& top, const Key& below)
{
    for (const Value& value : below.values) {
        if (!top.findValue(value.name))
            top.values.push_back(value);
    }
    for (const Key& subkey : below.subkeys) {
        // If the user's key has a=1 and the machine's has a=2 and b=3, the merged key reads a=1,
        // b=3. A subkey missing on top is copied with its whole tree.
        if (Key* mine = top.findSubkey(subkey.name))
            addBeneath(*mine, subkey);
        else
            top.subkeys.push_back(subkey);
    }
}

} // namespace

std::shared_ptr<const Key> machineHive()
{
    static std::mutex m;
    static Version cachedVersion;
    static std::shared_ptr<const Key> cachedRoot;

    Version version{machineFilePath()};
    struct stat st{};
    if (version.path.empty() || stat(version.path.c_str(), &st) != 0) {
        // A missing file is the normal case without an installed package and stays silent.
        if (!version.path.empty() && errno != ENOENT && errno != ENOTDIR)
            reportOnce(version.path, std::strerror(errno));
        return nothing();
    }
    if (!S_ISREG(st.st_mode)) {
        reportOnce(version.path, "not a regular file");
        return nothing();
    }
    // Taken before the file is read, so a change made during parsing shows as a different version
    // on the next call.
    version.device = st.st_dev;
    version.inode = st.st_ino;
    version.size = st.st_size;
    version.modified = st.st_mtim;
    std::lock_guard guard(m);
    if (!cachedRoot || !(cachedVersion == version)) {
        // The empty result for a damaged file is cached too, so it is not parsed again until the
        // file changes.
        cachedRoot = parse(version.path);
        cachedVersion = version;
    }
    return cachedRoot;
}

std::shared_ptr<const Key> withMachineBeneath(std::shared_ptr<const Key> user)
{
    static std::mutex m;
    static std::shared_ptr<const Key> lastUser, lastMachine, lastMerged;

    std::shared_ptr<const Key> machine = machineHive();
    if (machine->values.empty() && machine->subkeys.empty())
        return user;
    std::lock_guard guard(m);
    // Comparing pointers is enough because the cache holds references to both trees: their
    // addresses cannot be reused by other content meanwhile.
    if (lastUser != user || lastMachine != machine) {
        auto merged = std::make_shared<Key>(*user);
        addBeneath(*merged, *machine);
        lastUser = std::move(user);
        lastMachine = std::move(machine);
        lastMerged = std::move(merged);
    }
    return lastMerged;
}

} // namespace registry::detail
