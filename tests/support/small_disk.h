#pragma once
// A small tmpfs mounted on a folder for as long as the object lives: a disk that fills up for
// everyone, root included. Mounting needs the right to mount (root in CI); a test skips with
// whyNot() where it is missing.

#include "support/test_environment.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testenv {

class SmallDisk {
public:
    // size as mount takes it: "6m", "512k", or a number of bytes.
    SmallDisk(const std::filesystem::path& at, const std::string& size) : m_path(at)
    {
        std::filesystem::create_directories(m_path);
        const std::string options = "size=" + size;
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            m_whyNot = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    // On a fresh folder of its own.
    explicit SmallDisk(std::size_t bytes) : SmallDisk(makeTempDir("small-disk") / "disk", std::to_string(bytes)) { }
    ~SmallDisk()
    {
        if (mounted())
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_whyNot.empty(); }
    const std::string& whyNot() const { return m_whyNot; }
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
    std::string m_whyNot;
};

} // namespace testenv
