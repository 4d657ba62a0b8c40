#include "platform/registry/registry_file.h"

#include "platform/registry/machine_hive.h"
#include "platform/registry/text_format.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

std::string filePath()
{
    if (const char* explicitPath = std::getenv("WAVORY_REGISTRY"); explicitPath && *explicitPath)
        return explicitPath;
    std::string configDir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        configDir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry && entry->pw_dir ? entry->pw_dir : "/";
        }
        configDir = std::string(home) + "/.config";
    }
    return configDir + "/wavory/registry.reg";
}

} // namespace registry

namespace registry::detail {
namespace {

// Identifies one version of the file: every replacement is a new inode.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamp of(const struct stat& st)
    {
        return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Stamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct Cache {
    std::mutex mutex;
    std::string path;
    Stamp stamp;
    std::shared_ptr<const Key> root;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// Serialises this process's writers; the lock file serialises processes.
std::mutex& writerMutex()
{
    static std::mutex m;
    return m;
}

const std::shared_ptr<const Key>& emptyRoot()
{
    static const std::shared_ptr<const Key> empty = std::make_shared<const Key>();
    return empty;
}

enum class LoadState { Ok, Damaged, Unreadable };

struct Loaded {
    LoadState state = LoadState::Ok;
    std::shared_ptr<const Key> root;
    Stamp stamp;
    ParseError error;
    int errorNumber = 0;
};

// A symbolic link (a managed dotfile, say) is followed so that replacing the file keeps the link.
std::string storagePath()
{
    std::string path = registry::filePath();
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeParents(const std::string& path)
{
    const std::string dir = parentOf(path);
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            const std::string prefix = dir.substr(0, pos);
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st{};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The parsed content when the file is still the version read last; saves opening it.
std::shared_ptr<const Key> cachedFor(const std::string& path, const Stamp& stamp)
{
    Cache& c = cache();
    std::lock_guard guard(c.mutex);
    return c.root && c.path == path && c.stamp == stamp ? c.root : nullptr;
}

Loaded load(const std::string& path)
{
    Loaded result;
    struct stat current{};
    if (stat(path.c_str(), &current) == 0 && S_ISREG(current.st_mode)) {
        result.stamp = Stamp::of(current);
        if ((result.root = cachedFor(path, result.stamp)))
            return result;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.root = emptyRoot();
            return result;
        }
        result.state = LoadState::Unreadable;
        result.errorNumber = errno;
        return result;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.state = LoadState::Unreadable;
        result.errorNumber = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return result;
    }
    result.stamp = Stamp::of(st);
    if ((result.root = cachedFor(path, result.stamp))) {
        close(fd);
        return result;
    }
    std::string text;
    const bool readOk = readAll(fd, text);
    const int readErrno = errno;
    close(fd);
    if (!readOk) {
        result.state = LoadState::Unreadable;
        result.errorNumber = readErrno;
        return result;
    }
    auto root = std::make_shared<Key>();
    if (!parseRegistry(text, *root, &result.error)) {
        result.state = LoadState::Damaged;
        result.root = emptyRoot();
        return result;
    }
    result.root = root;
    Cache& c = cache();
    std::lock_guard guard(c.mutex);
    c.path = path;
    c.stamp = result.stamp;
    c.root = result.root;
    return result;
}

void reportUnreadable(const std::string& path, int errorNumber)
{
    static std::mutex m;
    static std::set<std::string> reported;
    std::lock_guard guard(m);
    if (reported.insert(path).second) {
        std::fprintf(stderr, "registry: cannot read %s: %s\n", path.c_str(), std::strerror(errorNumber));
    }
}

class FileLock {
public:
    explicit FileLock(const std::string& registryPath)
    {
        const std::string lockPath = registryPath + ".lock";
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        int rc;
        do {
            rc = flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

std::string asideName(const std::string& path, int attempt)
{
    char stampText[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stampText, sizeof stampText, "%Y%m%d-%H%M%S", &local);
    std::string name = path + ".damaged-" + stampText;
    if (attempt > 0)
        name += "-" + std::to_string(attempt);
    return name;
}

// Moves the damaged file aside (never over another file). The caller holds the lock. True when
// the file is no longer in the way.
bool setAside(const std::string& path, const Loaded& damaged)
{
    struct stat st{};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!(Stamp::of(st) == damaged.stamp))
        return true; // replaced meanwhile; the next read looks at the new file
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = asideName(path, attempt);
        if (link(path.c_str(), target.c_str()) == 0) {
            unlink(path.c_str());
        } else if (errno == EEXIST) {
            continue;
        } else if (access(target.c_str(), F_OK) == 0) {
            continue; // no hard links here; rename only onto a free name
        } else if (rename(path.c_str(), target.c_str()) != 0) {
            break;
        }
        std::fprintf(stderr,
                     "registry: %s is damaged (line %d: %s); moved it to %s and started an empty "
                     "registry\n",
                     path.c_str(), damaged.error.line, damaged.error.reason.c_str(), target.c_str());
        return true;
    }
    std::fprintf(stderr,
                 "registry: %s is damaged (line %d: %s) and could not be moved aside (%s); it is "
                 "left untouched and no change is saved\n",
                 path.c_str(), damaged.error.line, damaged.error.reason.c_str(), std::strerror(errno));
    return false;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

LSTATUS store(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ERROR_CANTWRITE;
    const bool written = fchmod(fd, 0600) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return ERROR_CANTWRITE;
    }
    const int dirFd = open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS readRegistry(std::shared_ptr<const Key>& root)
{
    const std::string path = storagePath();
    Loaded loaded = load(path);
    if (loaded.state == LoadState::Unreadable) {
        reportUnreadable(path, loaded.errorNumber);
        return ERROR_CANTREAD;
    }
    if (loaded.state == LoadState::Damaged) {
        std::lock_guard guard(writerMutex());
        FileLock lock(path);
        if (lock.held()) {
            Loaded again = load(path);
            if (again.state == LoadState::Damaged)
                setAside(path, again);
            else if (again.state == LoadState::Ok)
                loaded = again;
        }
    }
    root = withMachineBeneath(loaded.root);
    return ERROR_SUCCESS;
}

LSTATUS changeRegistry(const RegistryChange& change)
{
    std::lock_guard guard(writerMutex());
    const std::string path = storagePath();
    if (!makeParents(path))
        return ERROR_CANTWRITE;
    FileLock lock(path);
    if (!lock.held())
        return ERROR_CANTWRITE;
    Loaded loaded = load(path);
    if (loaded.state == LoadState::Unreadable) {
        reportUnreadable(path, loaded.errorNumber);
        return ERROR_CANTREAD;
    }
    if (loaded.state == LoadState::Damaged && !setAside(path, loaded))
        return ERROR_BADDB;

    auto root = std::make_shared<Key>(*loaded.root);
    bool changed = false;
    const LSTATUS status = change(*root, changed);
    if (status != ERROR_SUCCESS || !changed)
        return status;
    const LSTATUS stored = store(path, formatRegistry(*root));
    if (stored != ERROR_SUCCESS)
        return stored;
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) {
        Cache& c = cache();
        std::lock_guard cacheGuard(c.mutex);
        c.path = path;
        c.stamp = Stamp::of(st);
        c.root = std::move(root);
    }
    return ERROR_SUCCESS;
}

} // namespace registry::detail
