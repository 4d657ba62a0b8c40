#pragma once
// Reading one registry file, the user's or the machine's, the one way: every key and value that
// parses is kept, a damaged line is left out and said once on stderr, and a file that cannot be read
// is told apart from one that is not there. A file unchanged since its last read is not read again.
//
// Call sequence: RegistryFileCache::load on every read; remember after a writer stored a file.

#include "platform/registry/hive.h"
#include "platform/registry/text_format.h"

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace registry::detail {

// Identifies one version of a file: every replacement is a new inode.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamp of(const struct stat& st);
    bool operator==(const Stamp& o) const;
};

enum class LoadState { Ok, Damaged, Unreadable };

struct Loaded {
    LoadState state = LoadState::Ok;
    std::shared_ptr<const Key> root;          // null only when Unreadable; empty for a missing file
    std::shared_ptr<const ParseError> damage; // Damaged: the first line left out and the count
    Stamp stamp;
    int errorNumber = 0; // Unreadable: why (EINVAL: not a regular file)
};

// The last content read of one file. Each kind of file (the user's, the machine's) has its own.
class RegistryFileCache {
public:
    // [any thread] The file at path as it is now. Missing (or below something that is no folder:
    // a HOME that is a file) reads as empty. A FIFO, a folder or a device is Unreadable, and so is a
    // read error; neither is ever opened in a way that could block. Unreadable and Damaged are said
    // once per process and path on stderr. Owner: the content is shared, never changed.
    Loaded load(const std::string& path);

    // [any thread] After a writer stored root at path: the next load of that version reuses it.
    void remember(const std::string& path, const Stamp& stamp, std::shared_ptr<const Key> root);

private:
    bool fromCache(const std::string& path, Loaded& result);

    std::mutex m_mutex;
    std::string m_path;
    Stamp m_stamp;
    std::shared_ptr<const Key> m_root;
    std::shared_ptr<const ParseError> m_damage; // null when every line parsed
};

// "line 3: bad dword value, and 2 more lines"
std::string describeDamage(const ParseError& damage);
// "it is not a regular file", or the system's text for errorNumber
std::string describeUnreadable(int errorNumber);

} // namespace registry::detail
