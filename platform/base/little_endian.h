#pragma once
// Little-endian integers in byte buffers (file formats: WAV, APE, MP3 tags), whatever the host's
// byte order. One copy for every room.

#include <cstdint>
#include <vector>

namespace base {

inline void putLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

inline void putLe32(std::uint8_t* p, std::uint32_t v)
{
    putLe16(p, std::uint16_t(v));
    putLe16(p + 2, std::uint16_t(v >> 16));
}

inline void appendLe16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    appendLe16(out, v & 0xFFFF);
    appendLe16(out, v >> 16);
}

inline std::uint16_t readLe16(const void* data)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return std::uint16_t(p[0] | p[1] << 8);
}

inline std::uint32_t readLe32(const void* data)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    return std::uint32_t(readLe16(p)) | std::uint32_t(readLe16(p + 2)) << 16;
}

} // namespace base
