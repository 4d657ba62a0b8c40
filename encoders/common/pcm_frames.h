#pragma once
// Reads the PCM stream Init announced (interleaved little-endian integers of 8, 16, 24 or 32 bits;
// 8-bit ones unsigned) into whole sample frames of signed 32-bit values at the source's own scale:
// an 8-bit sample becomes -128..127, a 24-bit one -2^23..2^23-1. Samples may be split anywhere
// between calls: an incomplete frame waits for the next call. Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace encoders {

class PcmFrames {
public:
    // Receives interleaved samples of `frames` whole frames; false stops the current call.
    using Sink = std::function<bool(const std::int32_t* samples, std::size_t frames)>;

    // Whether a width can be read: 8, 16, 24 or 32 bits.
    static bool readsWidth(unsigned bitsPerSample);
    // Starts a fresh stream. False (nothing changed) for a width readsWidth refuses or no channels.
    bool configure(unsigned bitsPerSample, unsigned channels);
    // Converts data's whole frames and hands them to sink in order, a few thousand at a time.
    // False when the sink stopped; the rest of data is then dropped.
    bool convert(std::span<const std::uint8_t> data, const Sink& sink);
    // Bytes of an incomplete frame still waiting (a stream that ends here ends mid-frame).
    std::size_t pendingBytes() const { return m_partialBytes; }

private:
    std::size_t frameBytes() const { return m_bytesPerSample * m_channels; }
    void convertFrames(const std::uint8_t* in, std::size_t frames);

    unsigned m_bytesPerSample = 2;
    unsigned m_channels = 0;
    std::vector<std::uint8_t> m_partial; // an incomplete input frame
    std::size_t m_partialBytes = 0;
    std::vector<std::int32_t> m_out;
};

} // namespace encoders
