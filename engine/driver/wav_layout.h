#pragma once
// Where the samples of a WAV file are and what format they have. The decode stage writes the
// canonical 44-byte header, but a user's own WAV may carry other chunks before "data" or a longer
// "fmt " chunk, so the chunks are walked rather than trusted to sit at fixed offsets.

#include <QIODevice>
#include <QString>

#include <cstdint>

struct WavLayout {
    // A RIFF/WAVE file with a "fmt " chunk (16 bytes or more) and, after it, a "data" chunk.
    bool valid = false;
    std::uint16_t formatTag = 0; // kWavFormatExtensible resolved to its sub-format's tag
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;
    // Byte offset of the first sample, and the number of sample bytes: the data chunk's declared
    // size, cut to what the file holds (a size never filled in, 0 or 0xFFFFFFFF, gives the rest).
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
    // The data chunk's size as the header declares it (dataSize when never filled in): more than
    // dataSize when the file was cut short.
    std::uint64_t declaredDataSize = 0;

    // Samples an encoder can take as they are: integer PCM of 8 to 32 bits.
    bool isIntegerPcm() const;
    // How long bytes of samples play in milliseconds; -1 when the format gives no rate.
    long long milliseconds(std::uint64_t bytes) const;
};

inline constexpr std::uint16_t kWavFormatPcm = 0x0001;
inline constexpr std::uint16_t kWavFormatIeeeFloat = 0x0003;
inline constexpr std::uint16_t kWavFormatExtensible = 0xFFFE;

// [any thread] Reads the chunk headers of an open file from its start; leaves the position at the
// first sample when valid. Not valid: not RIFF/WAVE, no "fmt ", no "data" after it, or cut short.
WavLayout ReadWavLayout(QIODevice& file);

// [any thread] The same for a file by path; not valid when it cannot be opened.
WavLayout ReadWavLayout(const QString& path);
