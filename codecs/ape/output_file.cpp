/*
 * Writes a file through a descriptor it owns and records the first errno value, so that a later
 * failure during cleanup does not hide the original cause. create starts a new record and must
 * succeed before append or writeAt is used.
 */
#include "codecs/ape/output_file.h"

#include "platform/base/full_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ape {

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::create(const std::string& path)
{
    close();
    m_error = 0;
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!m_file)
        return remember(errno) == 0;
    // Only a regular file is ever removed again: never a device such as /dev/full.
    struct stat info {};
    m_removable = ::fstat(m_file.get(), &info) == 0 && S_ISREG(info.st_mode);
    m_path = path;
    return true;
}

bool OutputFile::append(const void* data, std::size_t size)
{
    return remember(base::writeAll(m_file.get(), data, size)) == 0;
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    return remember(base::writeAllAt(m_file.get(), data, size, offset)) == 0;
}

bool OutputFile::close()
{
    if (m_file.close())
        return true;
    remember(errno);
    return false;
}

// Returns the error of the current call, not the stored one: after ENOSPC, a later write that
// succeeds still yields true while error() stays ENOSPC.
int OutputFile::remember(int error)
{
    if (m_error == 0)
        m_error = error;
    return error;
}

void OutputFile::remove()
{
    close();
    if (m_removable && !m_path.empty())
        ::unlink(m_path.c_str());
    m_path.clear();
    m_removable = false;
}

} // namespace ape
