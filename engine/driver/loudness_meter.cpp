#include "engine/driver/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

struct LoudnessMeter::State {
    explicit State(ebur128_state* made) : measure(made) { }
    ~State() { ebur128_destroy(&measure); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ebur128_state* measure;
};

namespace {

constexpr int kMode = EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK;

// One 8-bit (unsigned) or 24-bit sample as a float of full scale 1.0.
float sampleAt(const BYTE* at, int bytes)
{
    if (bytes == 1)
        return static_cast<float>(static_cast<int>(at[0]) - 128) / 128.0f;
    const auto raw =
        static_cast<std::int32_t>(std::uint32_t{at[0]} << 8 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 24);
    return static_cast<float>(raw / 256) / 8388608.0f;
}

// 16 and 32-bit samples are handed over in the host's order, which must be the WAV's.
static_assert(std::endian::native == std::endian::little);

bool sameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

} // namespace

LoudnessMeter::LoudnessMeter() = default;

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::pcmWritten(const WAVEFORMATEX& format, const BYTE* data, std::size_t length)
{
    if (m_failed || length == 0)
        return;
    if (!m_state) {
        m_format = format;
        ebur128_state* made = ebur128_init(format.nChannels, format.nSamplesPerSec, kMode);
        if (!made || format.nBlockAlign == 0) {
            if (made)
                ebur128_destroy(&made);
            m_failed = true;
            return;
        }
        m_state = std::make_unique<State>(made);
    } else if (!sameFormat(format, m_format)) {
        m_failed = true;
        return;
    }
    const std::size_t frameBytes = m_format.nBlockAlign;
    if (!m_partial.empty()) {
        const std::size_t taken = std::min(frameBytes - m_partial.size(), length);
        m_partial.insert(m_partial.end(), data, data + taken);
        data += taken;
        length -= taken;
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
    // Little-endian 16 and 32-bit samples go to the library as they are (it widens them itself);
    // 8 and 24-bit ones are widened here, in pieces, so the copy stays small whatever the block.
    constexpr std::size_t kFramesPerPiece = 4096;
    const int width = m_format.wBitsPerSample / 8;
    const std::size_t channels = m_format.nChannels;
    const std::size_t frameBytes = channels * static_cast<std::size_t>(width);
    while (frameCount > 0 && !m_failed) {
        const std::size_t piece = std::min(frameCount, kFramesPerPiece);
        int result = EBUR128_SUCCESS;
        if (width == 2 || width == 4) {
            m_raw.resize(piece * frameBytes / sizeof(std::int32_t) + 1);
            std::memcpy(m_raw.data(), frames, piece * frameBytes); // aligned for the library
            result = width == 2 ? ebur128_add_frames_short(m_state->measure,
                                                           reinterpret_cast<const short*>(m_raw.data()), piece)
                                : ebur128_add_frames_int(m_state->measure, m_raw.data(), piece);
        } else {
            m_samples.resize(piece * channels);
            for (std::size_t i = 0; i < piece * channels; ++i)
                m_samples[i] = sampleAt(frames + i * static_cast<std::size_t>(width), width);
            result = ebur128_add_frames_float(m_state->measure, m_samples.data(), piece);
        }
        if (result != EBUR128_SUCCESS)
            m_failed = true;
        frames += piece * frameBytes;
        frameCount -= piece;
    }
}

namespace {

// The highest true peak over the meter's channels.
std::optional<double> truePeakOf(ebur128_state* state, unsigned channels)
{
    double highest = 0;
    for (unsigned channel = 0; channel < channels; ++channel) {
        double peak = 0;
        if (ebur128_true_peak(state, channel, &peak) != EBUR128_SUCCESS)
            return std::nullopt;
        highest = std::max(highest, peak);
    }
    return highest;
}

} // namespace

std::optional<LoudnessFigures> LoudnessMeter::Figures() const
{
    if (!m_state || m_failed)
        return std::nullopt;
    double loudness = 0;
    if (ebur128_loudness_global(m_state->measure, &loudness) != EBUR128_SUCCESS || !std::isfinite(loudness))
        return std::nullopt;
    const std::optional<double> peak = truePeakOf(m_state->measure, m_format.nChannels);
    if (!peak)
        return std::nullopt;
    return LoudnessFigures{loudness, *peak};
}

std::optional<LoudnessFigures> AlbumFigures(const std::vector<std::shared_ptr<const LoudnessMeter>>& meters)
{
    std::vector<ebur128_state*> states;
    double peak = 0;
    for (const auto& meter : meters) {
        const std::optional<LoudnessFigures> track = meter ? meter->Figures() : std::nullopt;
        if (!track)
            continue;
        states.push_back(meter->m_state->measure);
        peak = std::max(peak, track->peak);
    }
    if (states.empty())
        return std::nullopt;
    double loudness = 0;
    if (ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS
        || !std::isfinite(loudness))
        return std::nullopt;
    return LoudnessFigures{loudness, peak};
}
