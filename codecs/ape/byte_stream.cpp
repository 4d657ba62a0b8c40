/*
 * Collects coded bytes, reverses them in groups of 4 and hands them to the sink; finish has to be
 * the last call, since its padding ends the stream.
 */
#include "codecs/ape/byte_stream.h"

#include <algorithm>

namespace ape {

ByteStream::ByteStream(Sink sink) : m_sink(std::move(sink)), m_buffer(new std::uint8_t[FlushThreshold + 8]) { }

void ByteStream::flushGroups()
{
    const std::size_t whole = m_size & ~std::size_t(3);
    for (std::size_t i = 0; i < whole; i += 4) {
        std::swap(m_buffer[i], m_buffer[i + 3]);
        std::swap(m_buffer[i + 1], m_buffer[i + 2]);
    }
    if (m_good && whole)
        m_good = m_sink(m_buffer.get(), whole);
    m_flushed += whole;
    // Up to 3 bytes of an incomplete group move to the front and wait for the rest.
    std::copy(m_buffer.get() + whole, m_buffer.get() + m_size, m_buffer.get());
    m_size -= whole;
}

void ByteStream::put(const std::uint8_t* data, std::size_t size)
{
    while (size) {
        const std::size_t take = std::min(size, FlushThreshold - m_size);
        std::copy(data, data + take, m_buffer.get() + m_size);
        m_size += take;
        data += take;
        size -= take;
        if (m_size == FlushThreshold)
            flushGroups();
    }
}

std::uint64_t ByteStream::finish()
{
    const std::uint64_t length = position();
    // 10 bytes are padded to 12, and 12 bytes to 16.
    const std::uint64_t stored = 4 * (length / 4 + 1);
    for (std::uint64_t i = length; i < stored; ++i)
        put(0);
    flushGroups();
    return stored;
}

} // namespace ape
