#pragma once
// The reflected CRC-32 (polynomial 0xEDB88320) that guards each frame's PCM.

#include <cstddef>
#include <cstdint>

namespace ape {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

} // namespace ape
