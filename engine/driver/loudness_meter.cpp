/*
 * Cuts incoming PCM bytes into whole frames, turns them into floats and feeds the same floats to a
 * block energy measure and a true peak measure. The first non-empty pcmWritten call makes both
 * measures and fixes the format; bytes of an unfinished frame wait in m_partial for the next call,
 * so measure sees whole frames only. Once m_failed is set it stays set: later samples are ignored
 * and Figures gives nothing. AlbumFigures gates the stored block energies of several meters
 * together.
 */
#include "engine/driver/loudness_meter.h"

#include "engine/driver/gating_blocks.h"
#include "engine/driver/true_peak.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

struct LoudnessMeter::State {
    explicit State(const WAVEFORMATEX& format)
        : blocks(format.nSamplesPerSec, format.nChannels),
          truePeak(format.nSamplesPerSec, format.nChannels)
    {
    }
    GatingBlocks blocks;
    TruePeak truePeak;
};

namespace {

// count little-endian integer samples of width bytes (8-bit unsigned, the others signed) as
// floats of full scale 1.0.
void toFloats(const BYTE* from, int width, std::size_t count, float* to)
{
    switch (width) {
    // Unsigned samples are centred on 128: 0 gives -1.0, 128 gives 0 and 255 gives 0.9921875.
    case 1:
        for (std::size_t i = 0; i < count; ++i)
            to[i] = static_cast<float>(static_cast<int>(from[i]) - 128) * (1.0f / 128.0f);
        return;
    // The two bytes join to an int from 0 to 65535, and the cast to 16 bits brings back the sign:
    // 00 80 is 32768, then -32768, then -1.0.
    case 2:
        for (std::size_t i = 0; i < count; ++i, from += 2)
            to[i] = static_cast<float>(static_cast<std::int16_t>(from[0] | from[1] << 8)) * (1.0f / 32768.0f);
        return;
    case 3:
        for (std::size_t i = 0; i < count; ++i, from += 3) {
            // The three bytes fill the upper 24 bits so that their sign lands in bit 31; the shift
            // by 8 then carries it down. FF FF FF becomes -256 and then -1.
            const auto raw = static_cast<std::int32_t>(std::uint32_t{from[0]} << 8 | std::uint32_t{from[1]} << 16
                                                       | std::uint32_t{from[2]} << 24);
            to[i] = static_cast<float>(raw >> 8) * (1.0f / 8388608.0f);
        }
        return;
    default:
        for (std::size_t i = 0; i < count; ++i, from += 4) {
            const auto raw = static_cast<std::int32_t>(std::uint32_t{from[0]} | std::uint32_t{from[1]} << 8
                                                       | std::uint32_t{from[2]} << 16 | std::uint32_t{from[3]} << 24);
            to[i] = static_cast<float>(static_cast<double>(raw) * (1.0 / 2147483648.0));
        }
    }
}

bool sameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

} // namespace

LoudnessMeter::LoudnessMeter() = default;

// Defined here because unique_ptr can delete a State only where that type is complete.
LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::pcmWritten(const WAVEFORMATEX& format, const BYTE* data, std::size_t length)
{
    // An empty call returns before the state is made, so it does not fix the format.
    if (m_failed || length == 0)
        return;
    if (!m_state) {
        m_format = format;
        // A block align of zero would become the divisor of the frame count below.
        if (format.nChannels == 0 || format.nBlockAlign == 0) {
            m_failed = true;
            return;
        }
        m_state = std::make_unique<State>(format);
        if (!m_state->blocks.valid()) {
            m_failed = true;
            return;
        }
    } else if (!sameFormat(format, m_format)) {
        // A change of format voids the samples already measured too.
        m_failed = true;
        return;
    }
    const std::size_t frameBytes = m_format.nBlockAlign;
    // With 6-byte frames and 4 bytes held back, a call of 20 bytes gives 2 to finish that frame
    // and leaves 18, three whole frames.
    if (!m_partial.empty()) {
        const std::size_t taken = std::min(frameBytes - m_partial.size(), length);
        m_partial.insert(m_partial.end(), data, data + taken);
        data += taken;
        length -= taken;
        // The call was too short to finish the frame; going on would overwrite the held bytes with
        // an empty rest.
        if (m_partial.size() < frameBytes)
            return;
        measure(m_partial.data(), 1);
        m_partial.clear();
    }
    const std::size_t frames = length / frameBytes;
    measure(data, frames);
    m_partial.assign(data + frames * frameBytes, data + length);
}

void LoudnessMeter::measure(const BYTE* frames, std::size_t frameCount)
{
    // In pieces, so the float copy stays small whatever the block size.
    constexpr std::size_t kFramesPerPiece = 4096;
    const int width = m_format.wBitsPerSample / 8;
    const std::size_t channels = m_format.nChannels;
    while (frameCount > 0 && !m_failed) {
        const std::size_t piece = std::min(frameCount, kFramesPerPiece);
        const std::size_t count = piece * channels;
        // The buffer is a member so that its storage is reused from piece to piece.
        m_samples.resize(count);
        toFloats(frames, width, count, m_samples.data());
        m_state->blocks.add(m_samples.data(), piece);
        m_state->truePeak.add(m_samples.data(), piece);
        frames += count * static_cast<std::size_t>(width);
        frameCount -= piece;
    }
}

std::optional<LoudnessFigures> LoudnessMeter::Figures() const
{
    if (!m_state || m_failed)
        return std::nullopt;
    const std::optional<double> loudness = GatedLoudness({&m_state->blocks.energies()});
    if (!loudness)
        return std::nullopt;
    return LoudnessFigures{*loudness, m_state->truePeak.peak()};
}

std::optional<LoudnessFigures> AlbumFigures(const std::vector<std::shared_ptr<const LoudnessMeter>>& meters)
{
    std::vector<const std::vector<double>*> blocks;
    double peak = 0;
    for (const auto& meter : meters) {
        const std::optional<LoudnessFigures> track = meter ? meter->Figures() : std::nullopt;
        // A silent track has no figures, so its peak is left out along with its blocks.
        if (!track)
            continue;
        // Only pointers are gathered; the meters own the energies and must outlive the gating.
        blocks.push_back(&meter->m_state->blocks.energies());
        peak = std::max(peak, track->peak);
    }
    const std::optional<double> loudness = GatedLoudness(blocks);
    if (!loudness)
        return std::nullopt;
    return LoudnessFigures{*loudness, peak};
}
