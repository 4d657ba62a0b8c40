#pragma once
// The file's frame data as one plain byte stream. It is stored in 4-byte groups, each written in
// reverse order, so bytes wait here until their group is complete; complete groups go to the sink
// (the file and the checksum) in large pieces.

#include <cstdint>
#include <functional>
#include <memory>

namespace ape {

class ByteStream {
public:
    // Receives stored (group-reversed) bytes, a multiple of 4 at a time; false on a write failure.
    using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    explicit ByteStream(Sink sink);

    void put(std::uint8_t byte)
    {
        m_buffer[m_size++] = byte;
        if (m_size == FlushThreshold) [[unlikely]]
            flushGroups();
    }
    // A whole coded frame.
    void put(const std::uint8_t* data, std::size_t size);
    // Bytes put so far.
    std::uint64_t position() const { return m_flushed + m_size; }
    // Pads to the next multiple of 4, adding a whole zero group when already aligned, and stores
    // everything. Gives the stored length.
    std::uint64_t finish();
    // False once the sink has failed; bytes are then dropped.
    bool good() const { return m_good; }

private:
    static constexpr std::size_t FlushThreshold = 1 << 16;

    void flushGroups();

    Sink m_sink;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_size = 0;
    std::uint64_t m_flushed = 0;
    bool m_good = true;
};

} // namespace ape
