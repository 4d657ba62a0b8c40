#include "codecs/ape/byte_stream.h"

#include <algorithm>

namespace ape {

ByteStream::ByteStream(Sink sink) : m_sink(std::move(sink))
{
    m_buffer.reserve(FlushThreshold + 16);
}

void ByteStream::flushGroups()
{
    const std::size_t whole = m_buffer.size() & ~std::size_t(3);
    for (std::size_t i = 0; i < whole; i += 4) {
        std::swap(m_buffer[i], m_buffer[i + 3]);
        std::swap(m_buffer[i + 1], m_buffer[i + 2]);
    }
    if (m_good && whole)
        m_good = m_sink(m_buffer.data(), whole);
    m_flushed += whole;
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + whole);
}

std::uint64_t ByteStream::finish()
{
    const std::uint64_t length = position();
    const std::uint64_t stored = 4 * (length / 4 + 1);
    m_buffer.resize(m_buffer.size() + (stored - length), 0);
    flushGroups();
    return stored;
}

} // namespace ape
