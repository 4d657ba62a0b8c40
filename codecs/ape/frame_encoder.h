#pragma once
// Codes one frame of interleaved PCM into its bytes: CRC field, optional special code, then
// the range-coded residuals of every channel. Nothing carries over from one frame to the next.

#include "codecs/ape/frame_bytes.h"
#include "codecs/ape/format.h"

#include <cstdint>
#include <memory>

namespace ape {

struct StreamFormat {
    int bitsPerSample;
    int channels;
    LevelSpec level;

    int blockAlign() const { return bitsPerSample / 8 * channels; }
};

class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;
    // pcm holds exactly `blocks` blocks (1 .. blocks per frame); appends the frame to the bytes
    // given at construction.
    virtual void encode(const std::uint8_t* pcm, std::uint32_t blocks) = 0;
};

// The encoder for a format the container can hold (checked by the caller).
std::unique_ptr<FrameEncoder> makeFrameEncoder(const StreamFormat& format, FrameBytes& out);

} // namespace ape
