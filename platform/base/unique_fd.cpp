#include "platform/base/unique_fd.h"

#include <unistd.h>

namespace base {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

UniqueFd::~UniqueFd() { close(); }

void UniqueFd::reset(int fd)
{
    close();
    m_fd = fd;
}

bool UniqueFd::close()
{
    if (m_fd < 0)
        return true;
    // Never retried after EINTR: on Linux the descriptor is gone whatever close() returns.
    return ::close(std::exchange(m_fd, -1)) == 0;
}

} // namespace base
