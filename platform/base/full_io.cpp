#include "platform/base/full_io.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace base {
namespace {

// Hands data to transfer(bytes, count, done) -> count moved or -1, again after a signal or a
// short count.
template <class Transfer>
int transferAll(const void* data, std::size_t size, Transfer transfer)
{
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(p + done, size - done, done);
        // Nothing was moved, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Without this a call that takes nothing would loop forever.
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Hands everything from fd's position to its end to sink(bytes, count) -> 0 or an errno value,
// chunk by chunk. 0 or the errno value that stopped it.
template <class Sink>
int readChunks(int fd, Sink sink)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = sink(buffer, static_cast<std::size_t>(n)))
            return error;
    }
}

} // namespace

int writeAll(int fd, const void* data, std::size_t size)
{
    return transferAll(data, size, [fd](const char* p, std::size_t n, std::size_t) { return ::write(fd, p, n); });
}

int writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset)
{
    return transferAll(data, size, [fd, offset](const char* p, std::size_t n, std::size_t done) {
        // The offset must advance by done here, since pwrite leaves the descriptor's position
        // alone.
        return ::pwrite(fd, p, n, static_cast<off_t>(offset + done));
    });
}

int readAll(int fd, std::string& text)
{
    return readChunks(fd, [&text](const char* bytes, std::size_t n) {
        text.append(bytes, n);
        return 0;
    });
}

int copyAll(int from, int to)
{
    for (;;) {
        // In the kernel where it can (no copy at all on file systems that share extents).
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return errno;
        break;
    }
    return readChunks(from, [to](const char* bytes, std::size_t n) { return writeAll(to, bytes, n); });
}

} // namespace base
