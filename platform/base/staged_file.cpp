#include "platform/base/staged_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace base {
namespace {

constexpr std::string_view kSuffix = ".part";
// Random names tried before giving up: each try fails only when another writer took that name.
constexpr int kTries = 100;

// name shortened (never inside a UTF-8 sequence) so that "." + name + tail fits NAME_MAX bytes.
std::string fitted(std::string name, std::size_t tail)
{
    while (!name.empty() && name.size() + tail + 1 > NAME_MAX) {
        unsigned char last = 0;
        do { // a whole character: its continuation bytes, then its first byte
            last = static_cast<unsigned char>(name.back());
            name.pop_back();
        } while (!name.empty() && (last & 0xC0) == 0x80);
    }
    return name;
}

int syncFile(const std::string& path)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return errno;
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

} // namespace

UniqueFd createStagedFile(const std::string& finalPath, std::string* stagedPath)
{
    const auto slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    // A final name the file system would refuse is refused now, before anything is written.
    if (name.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return {};
    }
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int i = 0; i < kTries; ++i) {
        char tag[24];
        std::snprintf(tag, sizeof tag, ".%08x", static_cast<unsigned>(random()));
        const std::string tail = tag + std::string(kSuffix);
        const std::string candidate = folder + '.' + fitted(name, tail.size()) + tail;
        UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd) {
            *stagedPath = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

bool isStagedName(std::string_view name)
{
    // "." + name + "." + eight hex digits + ".part"
    constexpr std::size_t kTail = 1 + 8 + kSuffix.size();
    if (name.size() < 2 + kTail || name.front() != '.' || !name.ends_with(kSuffix))
        return false;
    const std::string_view tag = name.substr(name.size() - kTail, 9);
    return tag.front() == '.' && tag.substr(1).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int publishStaged(const std::string& staged, const std::string& target)
{
    // Renamed before it reached the disk, a file could come back empty after a power cut.
    if (const int error = syncFile(staged))
        return error;
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without RENAME_NOREPLACE: a link is made only where no name is.
    if (::link(staged.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(staged.c_str());
    return 0;
}

} // namespace base
