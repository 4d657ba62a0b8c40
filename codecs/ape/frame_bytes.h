#pragma once
// One coded frame's bytes in coding order, before the file's 4-byte group reversal: frames are
// coded apart (on any thread) and joined in order in the byte stream.

#include <cstdint>
#include <vector>

namespace ape {

class FrameBytes {
public:
    void put(std::uint8_t byte) { m_bytes.push_back(byte); }
    void putBigEndian32(std::uint32_t v)
    {
        put(std::uint8_t(v >> 24));
        put(std::uint8_t(v >> 16));
        put(std::uint8_t(v >> 8));
        put(std::uint8_t(v));
    }
    // Keeps the room for the next frame.
    void clear() { m_bytes.clear(); }
    void swap(FrameBytes& other) { m_bytes.swap(other.m_bytes); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace ape
