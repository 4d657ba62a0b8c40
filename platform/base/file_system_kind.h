#pragma once
// Which kind of file system a path lies on, where that limits the names a file may have.

#include <string>

namespace base {

// [any thread] Whether the file system of path, or of the nearest folder above it that exists,
// is one made for Windows (vfat, exfat, ntfs, ntfs3, or a FUSE one, as ntfs-3g and exfat-fuse are;
// a FUSE mount of another kind is taken for one too, which only makes its names stricter). False
// when nothing of path can be examined.
bool onWindowsFileSystem(const std::string& path);

// [any thread] Whether statfs's f_type names such a file system.
bool isWindowsFileSystemType(long long type);

} // namespace base
