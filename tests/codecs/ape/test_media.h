#pragma once
// Helpers of the APE compressor tests: raw PCM files, the ffmpeg tool, the compressor driven the
// way the APE plug-in drives it, and FFmpeg's own APE decoder with its frame CRC check on.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace apetest {

using Bytes = std::vector<std::uint8_t>;

struct PcmFormat {
    int rate;
    int bits;
    int channels;

    int blockAlign() const { return bits / 8 * channels; }
};

// What GoogleTest prints for a format, in place of the object's bytes.
inline void PrintTo(const PcmFormat& format, std::ostream* out)
{
    *out << format.rate << " Hz " << format.bits << "-bit " << format.channels << " ch";
}

void writeRaw(const std::filesystem::path& path, const void* data, std::size_t size);
Bytes readFile(const std::filesystem::path& path);
std::string md5Hex(const Bytes& data);

// CreateIAPECompress, SetNumberOfThreads(threads), Start (unknown length, no header data), AddData
// in chunks of chunkBytes, Finish(nullptr, 0, 0). Every result must be 0; throws otherwise.
void compress(const std::filesystem::path& output, const Bytes& pcm, const PcmFormat& format, int level,
              std::size_t chunkBytes = 2048, int threads = 0);

struct Decoded {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    // Stream duration in samples as the demuxer reports it.
    std::int64_t durationSamples = 0;
    // Interleaved little-endian PCM in the file's own width (unsigned for 8-bit).
    Bytes pcm;
};

// Decodes with libavcodec's APE decoder, frame CRC check on and any error fatal; throws on errors.
Decoded decodeWithFfmpeg(const std::filesystem::path& file);

} // namespace apetest
