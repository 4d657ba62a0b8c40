/*
 * Writes a file through one owned descriptor and keeps the first error. open starts a fresh
 * record; once fail has been called, write, writeAt and seek refuse to go on, so no later bytes
 * follow a gap. close reports on everything since open, so its result decides whether the file is
 * complete.
 */
#include "platform/base/output_file.h"

#include "platform/base/full_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& path)
{
    // Comes before the resets, so a failing close of the previous file is not charged to the new
    // one.
    close();
    m_failed = false;
    m_error = 0;
    m_regular = false;
    m_path = path;
    if (path.empty())
        return fail(ENOENT);
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!m_file)
        return fail(errno);
    struct stat st { };
    // If fstat fails this stays false, and remove then leaves the file in place.
    m_regular = ::fstat(m_file.get(), &st) == 0 && S_ISREG(st.st_mode);
    return true;
}

bool OutputFile::fail(int error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = error;
    }
    return false;
}

bool OutputFile::write(const void* data, std::size_t size)
{
    if (!m_file || m_failed)
        return false;
    const int error = writeAll(m_file.get(), data, size);
    return error == 0 || fail(error);
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    if (!m_file || m_failed)
        return false;
    const int error = writeAllAt(m_file.get(), data, size, offset);
    return error == 0 || fail(error);
}

bool OutputFile::seek(std::uint64_t offset)
{
    if (!m_file || m_failed)
        return false;
    return ::lseek(m_file.get(), static_cast<off_t>(offset), SEEK_SET) >= 0 || fail(errno);
}

std::int64_t OutputFile::position() const
{
    return m_file ? static_cast<std::int64_t>(::lseek(m_file.get(), 0, SEEK_CUR)) : -1;
}

bool OutputFile::close()
{
    if (m_file && !m_file.close())
        fail(errno);
    return !m_failed;
}

void OutputFile::remove()
{
    close();
    if (m_regular && !m_path.empty())
        ::unlink(m_path.c_str());
    // A repeated remove then unlinks nothing, even if the path has been taken again.
    m_regular = false;
}

} // namespace base
