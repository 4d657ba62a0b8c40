/*
 * Gives TagLib a file whose changes go through writeAt or truncate, both of which latch a failure
 * for finish to report. Reads and writes pass explicit offsets, so m_position is the only cursor
 * and the descriptor's own offset plays no part. insert and removeBlock edit the middle of the
 * file by letting moveTail shift what follows. Once something has failed, writeAt refuses further
 * data.
 */
#include "tags/checked_stream.h"

#include "platform/base/full_io.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tags {
namespace {

constexpr long kMoveBlock = 1024 * 1024;

} // namespace

CheckedStream::CheckedStream(const std::string& path)
    : m_path(path),
      m_file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW))
{
}

bool CheckedStream::finish()
{
    // Delayed write errors may show up only at fsync or close, so both count toward the result.
    if (m_file && ::fsync(m_file.get()) != 0)
        fail();
    if (m_file && !m_file.close())
        fail();
    return !m_failed;
}

TagLib::ByteVector CheckedStream::readBlock(unsigned long length)
{
    if (!m_file || length == 0)
        return {};
    TagLib::ByteVector data(static_cast<unsigned int>(length), '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(m_file.get(), data.data() + done, length - done, m_position + static_cast<long>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail();
        // Zero means end of file and is no failure: with 300 bytes left, a request for 1024
        // returns 300 and advances m_position by 300.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(static_cast<unsigned int>(done));
    m_position += static_cast<long>(done);
    return data;
}

bool CheckedStream::writeAt(const char* data, std::size_t size, long offset)
{
    if (!m_file || m_failed || offset < 0)
        return false;
    if (base::writeAllAt(m_file.get(), data, size, static_cast<std::uint64_t>(offset)) != 0) {
        fail();
        return false;
    }
    return true;
}

void CheckedStream::writeBlock(const TagLib::ByteVector& data)
{
    if (writeAt(data.data(), data.size(), m_position))
        m_position += static_cast<long>(data.size());
}

void CheckedStream::moveTail(long from, long to)
{
    const long end = length();
    if (m_failed || from == to)
        return;
    // There is no tail to move, so the file only has to lose what lies past the new end. In a
    // 100-byte file, replacing 20 bytes at 90 with 5 gives from 110 and to 95: it is cut to 95 and
    // insert then fills 90 to 94.
    if (from >= end) {
        if (to < end)
            truncate(to);
        return;
    }
    std::vector<char> block(static_cast<std::size_t>(std::min(kMoveBlock, end - from)));
    // Shifts one block by to - from. The range lies within the length measured above, so a short
    // read counts as a failure too.
    const auto move = [&](long at, long size) {
        const ssize_t n = ::pread(m_file.get(), block.data(), static_cast<std::size_t>(size), at);
        if (n != size)
            fail();
        return n == size && writeAt(block.data(), static_cast<std::size_t>(size), at + (to - from));
    };
    if (to > from) {
        // Growing: from the end backwards, so nothing is overwritten before it has moved.
        for (long at = end; at > from && !m_failed;) {
            // With 2.5 MiB to move from offset 0, the blocks start at 1.5 MiB, 0.5 MiB and 0, the
            // last one half size.
            const long size = std::min(kMoveBlock, at - from);
            at -= size;
            move(at, size);
        }
        return;
    }
    // Shrinking runs forwards for the same reason: each block lands below the data still to be
    // read. The cut comes last, as the old end holds tail bytes until they have moved.
    for (long at = from; at < end && !m_failed; at += kMoveBlock)
        move(at, std::min(kMoveBlock, end - at));
    truncate(end - (from - to));
}

void CheckedStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    const long at = static_cast<long>(start);
    // The tail has to move before the data is written, or a longer replacement would overwrite its
    // start. Putting 10 bytes over 4 at offset 0 moves the tail from 4 to 10.
    moveTail(at + static_cast<long>(replace), at + static_cast<long>(data.size()));
    if (writeAt(data.data(), data.size(), at))
        m_position = at + static_cast<long>(data.size());
}

void CheckedStream::removeBlock(unsigned long start, unsigned long length)
{
    const long at = static_cast<long>(start);
    moveTail(at + static_cast<long>(length), at);
    m_position = at;
}

void CheckedStream::seek(long offset, Position p)
{
    switch (p) {
    case Beginning:
        m_position = offset;
        break;
    case Current:
        m_position += offset;
        break;
    case End:
        m_position = length() + offset;
        break;
    }
    m_position = std::max(0L, m_position);
}

long CheckedStream::length()
{
    struct stat st { };
    if (!m_file || ::fstat(m_file.get(), &st) != 0)
        return 0;
    return static_cast<long>(st.st_size);
}

void CheckedStream::truncate(long length)
{
    if (!m_file || ::ftruncate(m_file.get(), length) != 0)
        fail();
}

} // namespace tags
