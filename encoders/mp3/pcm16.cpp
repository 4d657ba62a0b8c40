/*
 * Reduces PCM samples of one to four bytes to 16 bits and averages frames of more than two
 * channels into one. A successful configure must come first, as its sizes drive convertFrames,
 * which convert calls with whole frames only.
 */
#include "encoders/mp3/pcm16.h"

namespace brisklet {
namespace {

std::int16_t sampleAt(const std::uint8_t* p, unsigned bytes)
{
    // Unsigned silence is 128, so 128 gives 0, 0 gives -32768 and 255 gives 32512.
    if (bytes == 1)
        return static_cast<std::int16_t>((p[0] - 128) * 256);
    // Little-endian: the two highest bytes hold the upper 16 bits.
    return static_cast<std::int16_t>(p[bytes - 2] | p[bytes - 1] << 8);
}

} // namespace

bool Pcm16::configure(unsigned bitsPerSample, unsigned channels)
{
    if (channels == 0 || bitsPerSample == 0 || bitsPerSample > 32)
        return false;
    // Rounds up to whole bytes: 12 bits take 2, 20 bits take 3.
    m_bytesPerSample = (bitsPerSample + 7) / 8;
    m_inputChannels = channels;
    m_partial.assign(frameBytes(), 0);
    m_partialBytes = 0;
    return true;
}

std::size_t Pcm16::convertFrames(const std::uint8_t* in, std::size_t frames)
{
    const unsigned outChannels = outputChannels();
    m_out.resize(frames * outChannels);
    std::int16_t* out = m_out.data();
    for (std::size_t f = 0; f < frames; ++f) {
        if (outChannels == m_inputChannels) {
            for (unsigned c = 0; c < m_inputChannels; ++c, in += m_bytesPerSample)
                *out++ = sampleAt(in, m_bytesPerSample);
        } else {
            // Summed in a wider type, so loud channels do not overflow before the division.
            long sum = 0;
            for (unsigned c = 0; c < m_inputChannels; ++c, in += m_bytesPerSample)
                sum += sampleAt(in, m_bytesPerSample);
            *out++ = static_cast<std::int16_t>(sum / static_cast<long>(m_inputChannels));
        }
    }
    return frames * outChannels * sizeof(std::int16_t);
}

} // namespace brisklet
