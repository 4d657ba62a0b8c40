/*
 * Wraps one write-only descriptor and remembers the first failure: once a write or seek has
 * failed, both do nothing more until open starts afresh. The failure state outlives close, so the
 * outcome can be read afterwards, and remove acts only once the file is closed.
 */
#include "encoders/common/output_file.h"

#include "platform/base/full_io.h"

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
    m_file.reset(path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    m_failed = false;
    m_error = 0;
    m_path = path;
    struct stat st{};
    // Keeps remove from unlinking something like /dev/null when that was given as the output path.
    m_regular = m_file && ::fstat(m_file.get(), &st) == 0 && S_ISREG(st.st_mode);
    return bool(m_file);
}

void OutputFile::write(const std::uint8_t* data, std::size_t size)
{
    if (!m_file || m_failed)
        return;
    m_error = base::writeAll(m_file.get(), data, size);
    m_failed = m_error != 0;
}

bool OutputFile::seek(std::uint64_t offset)
{
    if (!m_file || m_failed)
        return false;
    if (::lseek(m_file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        m_failed = true;
        m_error = errno;
        return false;
    }
    return true;
}

std::int64_t OutputFile::position() const
{
    return m_file ? static_cast<std::int64_t>(::lseek(m_file.get(), 0, SEEK_CUR)) : -1;
}

void OutputFile::close()
{
    // The descriptor is closed even after an earlier failure, but that failure's errno is kept.
    if (m_file && !m_file.close() && !m_failed) {
        m_failed = true;
        m_error = errno;
    }
}

void OutputFile::remove()
{
    if (!m_file && m_regular && !m_path.empty())
        ::unlink(m_path.c_str());
    m_regular = false;
}

} // namespace encoders
