#pragma once
// Directory enumeration: the entries of one folder with their find-record data.
//
// Entries come sorted by name the way the file manager users of the original saw them (case-blind,
// ties broken code unit by code unit), dot-files included, "." and ".." left out. Symbolic links are
// reported, never entered: a link to a folder carries FILE_ATTRIBUTE_DIRECTORY and
// FILE_ATTRIBUTE_REPARSE_POINT, a link to a file the target's size and times and
// FILE_ATTRIBUTE_REPARSE_POINT.

#include <QString>

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
// Not a regular file nor a folder: a pipe, socket or device node. Opening one may block.
inline constexpr std::uint32_t FILE_ATTRIBUTE_DEVICE = 0x00000040;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;

namespace shell {

// Nanoseconds since 1970-01-01 UTC; 0 when the file system does not record the time.
using FileTime = std::int64_t;

// The find record of one entry. Kept small: a folder search holds one per file of a whole tree.
struct DirectoryEntry {
    QString name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime creationTime = 0;
    FileTime lastAccessTime = 0;
    FileTime lastWriteTime = 0;
};

// [any thread] True when path, in the form the system calls take, is shorter than the platform's
// path limit (PATH_MAX bytes including the terminator). Longer paths cannot be opened by name.
bool fitsPathLimit(const QString& path);

// [any thread] Replaces entries with the entries of folder. False when the folder cannot be read
// (missing, not a folder, no access, path too long); entries is then empty.
bool enumerateDirectory(const QString& folder, std::vector<DirectoryEntry>& entries);

} // namespace shell
