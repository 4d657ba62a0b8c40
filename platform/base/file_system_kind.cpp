#include "platform/base/file_system_kind.h"

#include <filesystem>

#include <sys/statfs.h>

namespace base {

namespace {

// The f_type values of linux/magic.h and of the two file systems it does not list.
constexpr long long kMsdosMagic = 0x4d44;
constexpr long long kExfatMagic = 0x2011BAB0;
constexpr long long kNtfsMagic = 0x5346544e;  // ntfs (read-only driver)
constexpr long long kNtfs3Magic = 0x7366746e; // ntfs3
constexpr long long kFuseMagic = 0x65735546;  // fuse and fuseblk

} // namespace

bool isWindowsFileSystemType(long long type)
{
    return type == kMsdosMagic || type == kExfatMagic || type == kNtfsMagic || type == kNtfs3Magic
           || type == kFuseMagic;
}

bool onWindowsFileSystem(const std::string& path)
{
    // The folders of a name pattern may not exist yet: the file system is the one they will be made on.
    std::filesystem::path probe = path.empty() ? std::filesystem::path(".") : std::filesystem::path(path);
    for (;;) {
        struct statfs info { };
        if (::statfs(probe.c_str(), &info) == 0)
            return isWindowsFileSystemType(static_cast<long long>(info.f_type));
        const std::filesystem::path above = probe.has_relative_path() ? probe.parent_path() : probe;
        if (above == probe || probe == ".")
            return false;
        if (above.empty())
            probe = ".";
        else
            probe = above;
    }
}

} // namespace base
