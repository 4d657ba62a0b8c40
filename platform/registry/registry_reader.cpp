#include "platform/registry/registry_reader.h"

#include "platform/base/full_io.h"
#include "platform/base/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace registry::detail {
namespace {

const std::shared_ptr<const Key>& emptyRoot()
{
    static const std::shared_ptr<const Key> empty = std::make_shared<const Key>();
    return empty;
}

int notRegularReason(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

// Once per process, path and kind of problem: a program reads the registry many times.
void reportOnce(const std::string& path, const std::string& line)
{
    static std::mutex m;
    static std::set<std::string> reported;
    std::lock_guard guard(m);
    if (reported.insert(path + '\n' + line).second)
        std::fprintf(stderr, "registry: %s\n", line.c_str());
}

Loaded unreadable(const std::string& path, int errorNumber)
{
    reportOnce(path, "cannot read " + path + ": " + describeUnreadable(errorNumber));
    Loaded result;
    result.state = LoadState::Unreadable;
    result.errorNumber = errorNumber;
    return result;
}

} // namespace

Stamp Stamp::of(const struct stat& st) { return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

bool Stamp::operator==(const Stamp& o) const
{
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
           && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
           && changed.tv_nsec == o.changed.tv_nsec;
}

std::string describeDamage(const ParseError& damage)
{
    std::string text = "line " + std::to_string(damage.line) + ": " + damage.reason;
    if (damage.leftOut > 1)
        text += ", and " + std::to_string(damage.leftOut - 1) + " more lines";
    return text;
}

std::string describeUnreadable(int errorNumber)
{
    return errorNumber == EINVAL ? "it is not a regular file" : std::strerror(errorNumber);
}

bool RegistryFileCache::fromCache(const std::string& path, Loaded& result)
{
    std::lock_guard guard(m_mutex);
    if (!m_root || m_path != path || !(m_stamp == result.stamp))
        return false;
    result.root = m_root;
    result.damage = m_damage;
    result.state = m_damage ? LoadState::Damaged : LoadState::Ok;
    return true;
}

void RegistryFileCache::remember(const std::string& path, const Stamp& stamp, std::shared_ptr<const Key> root)
{
    std::lock_guard guard(m_mutex);
    m_path = path;
    m_stamp = stamp;
    m_root = std::move(root);
    m_damage = nullptr;
}

Loaded RegistryFileCache::load(const std::string& path)
{
    Loaded result;
    struct stat current { };
    if (stat(path.c_str(), &current) == 0) {
        // A FIFO would block every reader; a folder or device is no registry either.
        if (!S_ISREG(current.st_mode))
            return unreadable(path, notRegularReason(current));
        result.stamp = Stamp::of(current);
        if (fromCache(path, result))
            return result;
    }
    // Non-blocking, so a FIFO put there after the check cannot hang the open.
    const base::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.root = emptyRoot();
            return result;
        }
        return unreadable(path, errno);
    }
    struct stat st { };
    if (fstat(fd.get(), &st) != 0)
        return unreadable(path, errno);
    if (!S_ISREG(st.st_mode))
        return unreadable(path, notRegularReason(st));
    result.stamp = Stamp::of(st);
    if (fromCache(path, result))
        return result;
    std::string text;
    if (const int readError = base::readAll(fd.get(), text); readError != 0)
        return unreadable(path, readError);
    auto root = std::make_shared<Key>();
    ParseError error;
    if (!parseRegistry(text, *root, &error)) {
        result.state = LoadState::Damaged;
        result.damage = std::make_shared<const ParseError>(std::move(error));
        reportOnce(path,
                   path + " is damaged (" + describeDamage(*result.damage) + "); what cannot be read is left out");
    }
    result.root = std::move(root);
    std::lock_guard guard(m_mutex);
    m_path = path;
    m_stamp = result.stamp;
    m_root = result.root;
    m_damage = result.damage;
    return result;
}

} // namespace registry::detail
