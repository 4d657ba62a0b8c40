#include "platform/registry/registry_file.h"

#include "platform/base/full_io.h"
#include "platform/base/path_parts.h"
#include "platform/base/unique_fd.h"
#include "platform/registry/machine_hive.h"
#include "platform/registry/read_overlay.h"
#include "platform/registry/registry_reader.h"
#include "platform/registry/text_format.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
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
    // A relative XDG_CONFIG_HOME is ignored, since its meaning would shift with the working
    // directory; the home folder is used instead.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        configDir = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME the user database gives the folder, and "/" is the last resort, so
        // the result is an absolute path unless HOME itself is relative.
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

RegistryFileCache& userCache()
{
    static RegistryFileCache instance;
    return instance;
}

// Serialises this process's writers; the lock file serialises processes.
std::mutex& writerMutex()
{
    static std::mutex m;
    return m;
}

// A symbolic link (a managed dotfile, say) is followed so that replacing the file keeps the link.
std::string storagePath()
{
    std::string path = registry::filePath();
    struct stat st{};
    // lstat looks at the link itself, where stat would follow it and never report one.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

// Creates the folders from the top down. For "/a/b" the loop calls mkdir on "/a" and then "/a/b";
// starting at position 1 keeps the leading slash from giving an empty prefix.
bool makeParents(const std::string& path)
{
    const std::string dir = base::parentFolder(path);
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            const std::string prefix = dir.substr(0, pos);
            if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    // EEXIST is also the answer when a plain file has the name, so the end result is checked to be
    // a folder.
    struct stat st{};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::mutex& noticeMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(const std::string&)>& noticeSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

// The sink is copied under the mutex and called after its release, so it may itself call
// setNoticeSink. The writer mutex is still held at this point, so a sink that changes the registry
// would deadlock.
void tellUser(const std::string& message)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard guard(noticeMutex());
        sink = noticeSink();
    }
    if (sink)
        sink(message);
    else
        std::fprintf(stderr, "registry: %s\n", message.c_str());
}

// Locks a separate file beside the registry, since the registry itself is replaced by rename: a
// lock on it would stay with the old inode and not exclude those who open the new one. Check
// held() after construction.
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
            // Waits until the other holder lets go; a signal that interrupts the wait starts it
            // again.
            rc = flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        // Closing the descriptor releases the lock. The lock file stays on disk, because removing
        // it could leave two processes holding locks on different inodes.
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
    // The first attempt has no suffix; attempt 2 ends in "-2", which separates copies made within
    // the same second.
    if (attempt > 0)
        name += "-" + std::to_string(attempt);
    return name;
}

bool copyFile(const std::string& from, const std::string& to)
{
    const base::UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in)
        return false;
    std::string text;
    if (base::readAll(in.get(), text) != 0)
        return false;
    // O_EXCL refuses an existing file with EEXIST, which keepCopy takes as a sign to try the next
    // name.
    base::UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out)
        return false;
    const bool written = base::writeAll(out.get(), text.data(), text.size()) == 0 && fsync(out.get()) == 0;
    // The close comes first so that it happens even after a failed write, and its own failure
    // counts too, as some file systems report write errors only then.
    if (!out.close() || !written) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

// Keeps the damaged file as it is under a new name beside it (never over another file), before
// a change replaces it. The caller holds the lock. The copy's name, empty when none could be made.
std::string keepCopy(const std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = asideName(path, attempt);
        // A hard link is enough: store renames a new inode over the path, so the old content lives
        // on under this name.
        if (link(path.c_str(), target.c_str()) == 0)
            return target;
        if (errno == EEXIST)
            continue;
        if (copyFile(path, target))
            return target; // no hard links here
        if (errno == EEXIST)
            continue;
        break;
    }
    return {};
}

LSTATUS store(const std::string& path, const std::string& text)
{
    // The temporary file sits in the same folder because rename is atomic only within one file
    // system.
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return ERROR_CANTWRITE;
    // The data reach the disk before the rename, so a crash cannot leave the registry's name on a
    // file with missing content.
    const bool written = fchmod(fd, 0600) == 0 && base::writeAll(fd, text.data(), text.size()) == 0 && fsync(fd) == 0;
    // The order of the tests matters: the descriptor is closed in any case, and the rename runs
    // only if everything before it worked. On failure the old file is still in place.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return ERROR_CANTWRITE;
    }
    // Syncing the folder makes the rename itself last through a crash. A failure here is not
    // reported, since the new file is already in effect.
    const int dirFd = open(base::parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return ERROR_SUCCESS;
}


// One thread's run of changes made as one replacement of the file (registry::ChangeBatch).
struct Batch {
    std::unique_lock<std::mutex> writers;
    std::unique_ptr<FileLock> lock;
    std::string path;
    LSTATUS status = ERROR_SUCCESS; // the first failure; nothing is stored after one
    std::shared_ptr<Key> root;
    std::shared_ptr<const ParseError> damage;
    bool changed = false;
    int depth = 0;
};

// Set from the outermost beginBatch to its matching endBatch, which owns and frees it. Being per
// thread, it needs no lock, and other threads keep reading the file.
thread_local Batch* t_batch = nullptr;

// Stores root over a file read as loaded, keeping a damaged file's copy first. The caller holds
// both locks.
LSTATUS storeOver(const std::string& path, const std::shared_ptr<const ParseError>& damage,
                  std::shared_ptr<const Key> root)
{
    std::string copy;
    if (damage) {
        copy = keepCopy(path);
        if (copy.empty()) {
            std::fprintf(stderr,
                         "registry: %s is damaged (%s) and no copy of it could be kept (%s); it is left "
                         "untouched and no change is saved\n",
                         path.c_str(), describeDamage(*damage).c_str(), std::strerror(errno));
            return ERROR_BADDB;
        }
    }
    const LSTATUS stored = store(path, formatRegistry(*root));
    if (stored != ERROR_SUCCESS)
        return stored;
    if (damage) {
        tellUser(path + " was damaged (" + describeDamage(*damage)
                 + "). What could be read is kept in it; the file as it "
                   "was is saved as "
                 + copy + ".");
    }
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) {
        userCache().remember(path, Stamp::of(st), std::move(root));
    }
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS readRegistry(std::shared_ptr<const Key>& root)
{
    if (t_batch) {
        if (t_batch->status != ERROR_SUCCESS)
            return t_batch->status;
        root = withReadOverlay(withMachineBeneath(std::make_shared<const Key>(*t_batch->root)));
        return ERROR_SUCCESS;
    }
    const std::string path = storagePath();
    const Loaded loaded = userCache().load(path);
    if (loaded.state == LoadState::Unreadable)
        return ERROR_CANTREAD;
    root = withReadOverlay(withMachineBeneath(loaded.root));
    return ERROR_SUCCESS;
}

LSTATUS changeRegistry(const RegistryChange& change)
{
    if (readOverlayInUse())
        return ERROR_ACCESS_DENIED;
    if (t_batch) {
        if (t_batch->status != ERROR_SUCCESS)
            return t_batch->status;
        Key copy = *t_batch->root;
        bool changed = false;
        const LSTATUS status = change(copy, changed);
        if (status == ERROR_SUCCESS && changed) {
            *t_batch->root = std::move(copy);
            t_batch->changed = true;
        }
        return status;
    }
    std::lock_guard guard(writerMutex());
    const std::string path = storagePath();
    if (!makeParents(path))
        return ERROR_CANTWRITE;
    FileLock lock(path);
    if (!lock.held())
        return ERROR_CANTWRITE;
    const Loaded loaded = userCache().load(path);
    if (loaded.state == LoadState::Unreadable)
        return ERROR_CANTREAD;
    auto root = std::make_shared<Key>(*loaded.root);
    bool changed = false;
    const LSTATUS status = change(*root, changed);
    if (status != ERROR_SUCCESS || !changed)
        return status;
    return storeOver(path, loaded.damage, std::move(root));
}

void beginBatch()
{
    if (t_batch) {
        ++t_batch->depth;
        return;
    }
    auto batch = std::make_unique<Batch>();
    batch->depth = 1;
    batch->writers = std::unique_lock(writerMutex());
    batch->path = storagePath();
    // Under a read overlay nothing can change, so nothing is made or locked either.
    const bool mayChange = !readOverlayInUse();
    if (mayChange && !makeParents(batch->path)) {
        batch->status = ERROR_CANTWRITE;
    } else if (mayChange) {
        batch->lock = std::make_unique<FileLock>(batch->path);
        if (!batch->lock->held())
            batch->status = ERROR_CANTWRITE;
    }
    if (batch->status == ERROR_SUCCESS) {
        const Loaded loaded = userCache().load(batch->path);
        if (loaded.state == LoadState::Unreadable) {
            batch->status = ERROR_CANTREAD;
        } else {
            batch->root = std::make_shared<Key>(*loaded.root);
            batch->damage = loaded.damage;
        }
    }
    t_batch = batch.release();
}

LSTATUS endBatch(bool keep)
{
    if (!t_batch)
        return ERROR_INVALID_PARAMETER;
    if (!keep && t_batch->status == ERROR_SUCCESS)
        t_batch->status = ERROR_CANTWRITE; // an inner batch given up gives the outer one up too
    // With one batch inside another, depth goes from 2 to 1 at the inner end, which only returns
    // the status so far; the outer end reaches 0 and stores.
    if (--t_batch->depth > 0)
        return t_batch->status;
    // The local owner keeps both locks until storeOver has returned, then releases them on every
    // way out.
    std::unique_ptr<Batch> batch(t_batch);
    t_batch = nullptr;
    if (!keep || batch->status != ERROR_SUCCESS || !batch->changed)
        return batch->status;
    return storeOver(batch->path, batch->damage, std::move(batch->root));
}

} // namespace registry::detail

namespace registry {

ChangeBatch::ChangeBatch()
{
    detail::beginBatch();
}

ChangeBatch::~ChangeBatch()
{
    if (!m_ended)
        detail::endBatch(false);
}

LSTATUS ChangeBatch::end()
{
    // A second end() must not reach endBatch, where it would count down a level belonging to an
    // enclosing batch.
    if (m_ended)
        return ERROR_INVALID_PARAMETER;
    m_ended = true;
    return detail::endBatch(true);
}

std::vector<std::string> readProblems()
{
    std::vector<std::string> problems;
    const auto note = [&problems](const std::string& path, const detail::Loaded& loaded) {
        if (loaded.state == detail::LoadState::Unreadable)
            problems.push_back("cannot read " + path + ": " + detail::describeUnreadable(loaded.errorNumber));
        else if (loaded.state == detail::LoadState::Damaged)
            problems.push_back(path + " is damaged (" + detail::describeDamage(*loaded.damage)
                               + "); what cannot be read is left out");
    };
    const std::string user = detail::storagePath();
    note(user, detail::userCache().load(user));
    note(machineFilePath(), detail::machineFile());
    return problems;
}

void setNoticeSink(std::function<void(const std::string& message)> sink)
{
    std::lock_guard guard(detail::noticeMutex());
    detail::noticeSink() = std::move(sink);
}

} // namespace registry
