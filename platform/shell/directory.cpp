/*
 * Reads one folder into a list of entries sorted by name. enumerateDirectory opens the folder
 * once, describe queries each name relative to that descriptor, and takeStatus turns the result
 * into attributes, size and times. Attribute bits are collected with |= along the way, so
 * FILE_ATTRIBUTE_NORMAL is set last, when no other bit is.
 */
#include "platform/shell/directory.h"

#include "platform/shell/native_path.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// closedir also closes the descriptor given to fdopendir, so it must not be closed separately.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

FileTime toFileTime(const statx_timestamp& t)
{
    // The cast comes first so that the product is 64 bits wide; 1 s and 500 ns give 1'000'000'500.
    return static_cast<FileTime>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

std::uint32_t kindAttributes(std::uint16_t mode)
{
    if (S_ISDIR(mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISREG(mode))
        return 0;
    return FILE_ATTRIBUTE_DEVICE;
}

void takeStatus(const struct statx& st, DirectoryEntry& entry)
{
    entry.attributes |= kindAttributes(st.stx_mode);
    // Judged by the mode bits alone, not by the caller's rights: 0444 is read-only, 0644 is not.
    if (!(st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        entry.attributes |= FILE_ATTRIBUTE_READONLY;
    if (S_ISREG(st.stx_mode))
        entry.size = st.stx_size;
    // The mask tells whether a creation time was supplied; otherwise the field stays 0.
    if (st.stx_mask & STATX_BTIME)
        entry.creationTime = toFileTime(st.stx_btime);
    entry.lastAccessTime = toFileTime(st.stx_atime);
    entry.lastWriteTime = toFileTime(st.stx_mtime);
}

// Fills entry from the entry itself, or from its target when it is a symbolic link. A link whose
// target is gone stays a plain reparse point: listed like a file, it fails later when opened.
void describe(int dirFd, const char* name, DirectoryEntry& entry)
{
    constexpr unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
    struct statx st {};
    // The entry may have vanished since readdir; it stays listed with what its name alone told.
    if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, wanted, &st) != 0)
        return;
    if (!S_ISLNK(st.stx_mode)) {
        takeStatus(st, entry);
    } else {
        entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct statx target {};
        if (statx(dirFd, name, 0, wanted, &target) == 0)
            takeStatus(target, entry);
    }
}

bool nameOrder(const DirectoryEntry& a, const DirectoryEntry& b)
{
    const int blind = a.name.compare(b.name, Qt::CaseInsensitive);
    // Names differing only in case compare equal at first; the exact comparison gives them a fixed
    // order.
    return blind != 0 ? blind < 0 : a.name < b.name;
}

} // namespace

bool fitsPathLimit(const QString& path)
{
    // Strictly less, which leaves one byte for the terminator.
    return nativePath(path).size() < PATH_MAX;
}

bool enumerateDirectory(const QString& folder, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    if (folder.isEmpty() || !fitsPathLimit(folder))
        return false;
    const int fd = open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DirHandle dir(fdopendir(fd));
    if (!dir) {
        // A failed fdopendir has not taken over the descriptor.
        close(fd);
        return false;
    }
    while (const dirent* item = readdir(dir.get())) {
        if (isDotOrDotDot(item->d_name))
            continue;
        DirectoryEntry entry;
        entry.name = pathFromNative(item->d_name);
        if (item->d_name[0] == '.')
            entry.attributes |= FILE_ATTRIBUTE_HIDDEN;
        describe(fd, item->d_name, entry);
        if (entry.attributes == 0)
            entry.attributes = FILE_ATTRIBUTE_NORMAL;
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), nameOrder);
    return true;
}

} // namespace shell
