#pragma once
// Drives an encoder object through one WAV file the way the encode worker does: Init with the
// WAV header's fields, SetOutputFileName with a plain NUL-terminated path (no BSTR prefix),
// Open, WriteStream once per block in a fresh 2048-element VT_I1 array, Close.

#include "encoders/contract/audio_encoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mp3check {

struct WavFormat;

// The stream of blocks to feed: the WAV's format and its data chunk.
struct PcmStream {
    long rate = 0;
    long bitsPerSample = 0;
    long channels = 0;
    std::vector<std::uint8_t> data;
};
PcmStream readPcmStream(const std::filesystem::path& wav);

// Feeds stream to encoder, writing out; blockSize bytes per WriteStream (the last block shorter).
void feedEncoder(IAudioEncoder* encoder, const PcmStream& stream, const std::filesystem::path& out,
                 std::size_t blockSize = 2048);

} // namespace mp3check
