#pragma once
// A small tmpfs of a test's own, for full-disk cases that hold for every user (root included).
// Unmounted when the object goes; mounted() is false where mounting is not allowed (skip then).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testenv {

class SmallDisk {
public:
    // size as mount takes it: "6m", "512k".
    SmallDisk(const std::filesystem::path& at, const std::string& size) : m_path(at)
    {
        std::filesystem::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_path; }
    // Writes the file "filler" (replacing an earlier one) so that about free bytes stay available.
    void leaveFree(std::uintmax_t free) const
    {
        std::filesystem::remove(m_path / "filler");
        struct statvfs st { };
        ::statvfs(m_path.c_str(), &st);
        const std::uintmax_t available = std::uintmax_t{st.f_bavail} * st.f_frsize;
        std::ofstream(m_path / "filler", std::ios::binary) << std::string(available > free ? available - free : 0, 'f');
    }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
};

} // namespace testenv
