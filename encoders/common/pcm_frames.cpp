/*
 * Cuts a byte stream into whole sample frames, widens the samples to 32 bits and passes them to a
 * sink in order. configure must come first, because convert refuses to run without a channel
 * count. Bytes left over from one convert call are kept and completed by the next, so calls must
 * follow stream order.
 */
#include "encoders/common/pcm_frames.h"

#include <algorithm>

namespace encoders {
namespace {

constexpr std::size_t FramesPerPiece = 4096;

template <unsigned Bytes>
std::int32_t sampleAt(const std::uint8_t* p)
{
    // Unsigned 8-bit samples are centred on 128: 0 becomes -128, 128 becomes 0 and 255 becomes
    // 127.
    if constexpr (Bytes == 1)
        return std::int32_t(p[0]) - 128;
    else if constexpr (Bytes == 2)
        return std::int16_t(p[0] | p[1] << 8);
    else if constexpr (Bytes == 3)
        // Into the top of 32 bits, then back down: the shift keeps the sign.
        return std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24) >> 8;
    else
        return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                            std::uint32_t(p[3]) << 24);
}

// One loop per width, with no decision per sample: the compiler makes vector code of it.
template <unsigned Bytes>
void convertSamples(const std::uint8_t* in, std::int32_t* out, std::size_t samples)
{
    for (std::size_t i = 0; i < samples; ++i, in += Bytes)
        out[i] = sampleAt<Bytes>(in);
}

} // namespace

bool PcmFrames::readsWidth(unsigned bitsPerSample)
{
    return bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32;
}

bool PcmFrames::configure(unsigned bitsPerSample, unsigned channels)
{
    if (!readsWidth(bitsPerSample) || channels == 0)
        return false;
    m_bytesPerSample = bitsPerSample / 8;
    m_channels = channels;
    // Exactly one frame long: convert copies leftovers into it without resizing.
    m_partial.assign(frameBytes(), 0);
    m_partialBytes = 0;
    return true;
}

void PcmFrames::convertFrames(const std::uint8_t* in, std::size_t frames)
{
    const std::size_t samples = frames * m_channels;
    // The buffer is reused, so the samples a sink receives last only until it returns.
    m_out.resize(samples);
    switch (m_bytesPerSample) {
    case 1:
        convertSamples<1>(in, m_out.data(), samples);
        break;
    case 2:
        convertSamples<2>(in, m_out.data(), samples);
        break;
    case 3:
        convertSamples<3>(in, m_out.data(), samples);
        break;
    default:
        convertSamples<4>(in, m_out.data(), samples);
        break;
    }
}

bool PcmFrames::convert(std::span<const std::uint8_t> data, const Sink& sink)
{
    if (m_channels == 0)
        return false;
    const std::size_t frame = frameBytes();
    // With 6-byte frames (24-bit stereo), 4 bytes waiting and 10 arriving, 2 complete the old
    // frame, 6 form another and 2 wait.
    if (m_partialBytes > 0) {
        const std::size_t take = std::min(frame - m_partialBytes, data.size());
        std::copy_n(data.begin(), take, m_partial.begin() + std::ptrdiff_t(m_partialBytes));
        m_partialBytes += take;
        data = data.subspan(take);
        if (m_partialBytes < frame)
            return true;
        // Cleared before the sink runs, so a sink that stops leaves no bytes pending.
        m_partialBytes = 0;
        convertFrames(m_partial.data(), 1);
        if (!sink(m_out.data(), 1))
            return false;
    }
    while (data.size() >= frame) {
        // The cap bounds the size of m_out however large data is.
        const std::size_t frames = std::min(FramesPerPiece, data.size() / frame);
        convertFrames(data.data(), frames);
        if (!sink(m_out.data(), frames))
            return false;
        data = data.subspan(frames * frame);
    }
    // Less than one frame remains here, so it fits m_partial.
    std::copy(data.begin(), data.end(), m_partial.begin());
    m_partialBytes = data.size();
    return true;
}

} // namespace encoders
