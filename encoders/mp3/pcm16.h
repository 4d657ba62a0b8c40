#pragma once
// Turns the PCM stream Init announced into what the LAME stream takes: 16-bit signed samples,
// interleaved, one or two channels. 8-bit samples are unsigned and 24/32-bit ones keep their
// upper 16 bits; more than two channels become their average (a mono stream). Samples may be
// split anywhere between calls: an incomplete sample frame waits for the next call.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brisklet {

class Pcm16 {
public:
    // False for a format this cannot read (no channels, or samples wider than 32 bits).
    bool configure(unsigned bitsPerSample, unsigned channels);
    // Channels of the output: the input's for one or two, else 1.
    unsigned outputChannels() const { return m_inputChannels <= 2 ? m_inputChannels : 1; }
    // Already 16-bit mono or stereo: bytes pass through unchanged, split samples included.
    bool passesThrough() const { return m_bytesPerSample == 2 && m_inputChannels <= 2; }

    // Calls sink(std::span<const std::uint8_t>) with the output bytes of data, in order, in one
    // or more pieces.
    template <class Sink>
    void convert(std::span<const std::uint8_t> data, Sink&& sink);

private:
    std::size_t frameBytes() const { return m_bytesPerSample * m_inputChannels; }
    // Converts whole input frames into m_out; returns the output bytes.
    std::size_t convertFrames(const std::uint8_t* in, std::size_t frames);

    unsigned m_bytesPerSample = 2;
    unsigned m_inputChannels = 2;
    std::vector<std::uint8_t> m_partial; // an incomplete input frame
    std::size_t m_partialBytes = 0;
    std::vector<std::int16_t> m_out;
};

template <class Sink>
void Pcm16::convert(std::span<const std::uint8_t> data, Sink&& sink)
{
    if (passesThrough()) {
        sink(data);
        return;
    }
    const std::size_t frame = frameBytes();
    if (m_partialBytes > 0) {
        std::size_t take = std::min(frame - m_partialBytes, data.size());
        std::copy_n(data.begin(), take, m_partial.begin() + static_cast<std::ptrdiff_t>(m_partialBytes));
        m_partialBytes += take;
        data = data.subspan(take);
        if (m_partialBytes < frame)
            return;
        std::size_t bytes = convertFrames(m_partial.data(), 1);
        sink(std::span(reinterpret_cast<const std::uint8_t*>(m_out.data()), bytes));
        m_partialBytes = 0;
    }
    const std::size_t framesPerPiece = std::max<std::size_t>(1, 4096 / frame);
    while (data.size() >= frame) {
        std::size_t frames = std::min(framesPerPiece, data.size() / frame);
        std::size_t bytes = convertFrames(data.data(), frames);
        sink(std::span(reinterpret_cast<const std::uint8_t*>(m_out.data()), bytes));
        data = data.subspan(frames * frame);
    }
    std::copy(data.begin(), data.end(), m_partial.begin());
    m_partialBytes = data.size();
}

} // namespace brisklet
