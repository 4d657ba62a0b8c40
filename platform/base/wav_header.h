#pragma once
// The canonical 44-byte header of a PCM WAVE file: "RIFF", "WAVE", a 16-byte "fmt " chunk, the
// "data" chunk's size. One writer for the WAV-writing filter and the APE library's helper.

#include <array>
#include <cstdint>

namespace base {

inline constexpr std::size_t kWavHeaderBytes = 44;

struct WavFormat {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSecond;
    std::uint32_t averageBytesPerSecond;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
};

// riffBytes is the RIFF chunk's size (36 + data + any trailer), dataBytes the data chunk's; both
// stored as given.
std::array<std::uint8_t, kWavHeaderBytes> wavHeader(const WavFormat& format, std::uint32_t riffBytes,
                                                    std::uint32_t dataBytes);

} // namespace base
