#pragma once
// The canonical 44-byte header of a PCM WAVE file.

#include "platform/media/media_types.h"

#include <array>
#include <cstdint>

namespace media {

inline constexpr std::size_t kWavHeaderSize = 44;
// The most sample bytes a RIFF file can describe: the RIFF size (36 + data) is 32-bit.
inline constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

// RIFF size 36 + dataBytes, "fmt " of 16 bytes from wfx, "data" of dataBytes, little-endian.
std::array<BYTE, kWavHeaderSize> makeWavHeader(const WAVEFORMATEX& wfx, std::uint32_t dataBytes);

} // namespace media
