#pragma once
// A tmpfs of a few kilobytes mounted on a fresh folder for as long as the object lives: a disk that
// fills up for everyone, root included. Mounting needs the right to mount (root in CI); a test
// skips with mounted()'s reason where it is missing.

#include "support/test_environment.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mount.h>

namespace testenv {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) : m_path(makeTempDir("small-disk") / "disk")
    {
        std::filesystem::create_directory(m_path);
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            m_whyNot = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_whyNot.empty())
            ::umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_whyNot.empty(); }
    const std::string& whyNot() const { return m_whyNot; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::string m_whyNot;
};

} // namespace testenv
