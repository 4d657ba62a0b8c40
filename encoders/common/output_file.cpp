#include "encoders/common/output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace encoders {

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::open(const std::string& path)
{
    close();
    m_fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_failed = false;
    m_path = path;
    struct stat st{};
    m_regular = m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    return m_fd >= 0;
}

void OutputFile::write(const std::uint8_t* data, std::size_t size)
{
    if (m_fd < 0 || m_failed)
        return;
    while (size > 0) {
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_failed = true;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool OutputFile::seek(std::uint64_t offset)
{
    if (m_fd < 0 || m_failed)
        return false;
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        m_failed = true;
        return false;
    }
    return true;
}

std::int64_t OutputFile::position() const
{
    return m_fd < 0 ? -1 : static_cast<std::int64_t>(::lseek(m_fd, 0, SEEK_CUR));
}

void OutputFile::close()
{
    if (m_fd < 0)
        return;
    if (::close(m_fd) != 0)
        m_failed = true;
    m_fd = -1;
}

void OutputFile::remove()
{
    if (m_fd < 0 && m_regular && !m_path.empty())
        ::unlink(m_path.c_str());
    m_regular = false;
}

} // namespace encoders
