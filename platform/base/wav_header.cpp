/*
 * Fills the header at fixed offsets, tags copied as text and numbers stored through the
 * little-endian helpers; no field is checked against another or derived from it.
 */
#include "platform/base/wav_header.h"

#include "platform/base/little_endian.h"

#include <cstring>

namespace base {

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(const WavFormat& format, std::uint32_t riffBytes,
                                                    std::uint32_t dataBytes)
{
    std::array<std::uint8_t, kWavHeaderBytes> h{};
    std::uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    putLe32(p + 4, riffBytes);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    // Counts the format fields at offsets 20 to 35, which is why the next tag starts at 36.
    putLe32(p + 16, 16);
    putLe16(p + 20, format.formatTag);
    putLe16(p + 22, format.channels);
    putLe32(p + 24, format.samplesPerSecond);
    putLe32(p + 28, format.averageBytesPerSecond);
    putLe16(p + 32, format.blockAlign);
    putLe16(p + 34, format.bitsPerSample);
    std::memcpy(p + 36, "data", 4);
    putLe32(p + 40, dataBytes);
    return h;
}

} // namespace base
