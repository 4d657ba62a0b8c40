#include "engine/driver/true_peak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::size_t kFilterTaps = 49;

unsigned factorFor(unsigned rate) { return rate < 96000 ? 4 : rate < 192000 ? 2 : 1; }

using Wide = float __attribute__((vector_size(64)));
constexpr std::size_t kLanes = sizeof(Wide) / sizeof(float);

// Raises each lane of top to the magnitude of x's where that is higher.
[[gnu::always_inline]] inline void raiseToMagnitudes(Wide& top, const Wide& x)
{
    const Wide negated = -x;
    const Wide magnitude = x > negated ? x : negated;
    top = magnitude > top ? magnitude : top;
}

[[gnu::always_inline]] inline float highestLane(const Wide& lanes)
{
    float highest = 0;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        highest = std::max(highest, lanes[lane]);
    return highest;
}

// The highest absolute filtered value of samples at[kept], ..., at[kept + frames - 1], each phase
// along 64 samples at once (the taps reach back into at[0, kept)). Cloned for AVX-512, where
// sixteen are one register, and for FMA; chosen at load time.
__attribute__((target_clones("avx512f", "fma", "default"))) float filteredPeak(const float* at, std::size_t kept,
                                                                               std::size_t frames,
                                                                               const TruePeak::Tap* taps,
                                                                               const std::size_t* phaseEnds,
                                                                               unsigned phases)
{
    // Four sums independent of each other, so each multiply-add need not wait for the one before.
    constexpr std::size_t kRuns = 4;
    Wide top{};
    std::size_t n = 0;
    for (; n + kRuns * kLanes <= frames; n += kRuns * kLanes) {
        std::size_t tap = 0;
        for (unsigned phase = 0; phase < phases; ++phase) {
            Wide s0{}, s1{}, s2{}, s3{};
            for (; tap < phaseEnds[phase]; ++tap) {
                const float* from = at + kept + n - taps[tap].delay;
                const float coefficient = taps[tap].coefficient;
                Wide x0, x1, x2, x3;
                std::memcpy(&x0, from, sizeof x0);
                std::memcpy(&x1, from + kLanes, sizeof x1);
                std::memcpy(&x2, from + 2 * kLanes, sizeof x2);
                std::memcpy(&x3, from + 3 * kLanes, sizeof x3);
                s0 += coefficient * x0;
                s1 += coefficient * x1;
                s2 += coefficient * x2;
                s3 += coefficient * x3;
            }
            raiseToMagnitudes(top, s0);
            raiseToMagnitudes(top, s1);
            raiseToMagnitudes(top, s2);
            raiseToMagnitudes(top, s3);
        }
    }
    float highest = highestLane(top);
    for (; n < frames; ++n) {
        std::size_t tap = 0;
        for (unsigned phase = 0; phase < phases; ++phase) {
            float sum = 0;
            for (; tap < phaseEnds[phase]; ++tap)
                sum += taps[tap].coefficient * at[kept + n - taps[tap].delay];
            highest = std::max(highest, std::fabs(sum));
        }
    }
    return highest;
}

// The largest absolute value of count samples, sixteen lanes side by side rather than one
// comparison waiting on the last.
__attribute__((target_clones("avx512f", "avx2", "default"))) float largestMagnitude(const float* samples,
                                                                                    std::size_t count)
{
    Wide top{};
    std::size_t n = 0;
    for (; n + kLanes <= count; n += kLanes) {
        Wide x;
        std::memcpy(&x, samples + n, sizeof x);
        raiseToMagnitudes(top, x);
    }
    float largest = highestLane(top);
    for (; n < count; ++n)
        largest = std::max(largest, std::fabs(samples[n]));
    return largest;
}

} // namespace

TruePeak::TruePeak(unsigned rate, unsigned channels)
    : m_factor(factorFor(rate)),
      m_channels(channels),
      m_taps((kFilterTaps + m_factor - 1) / m_factor),
      m_history(channels, std::vector<float>(m_taps - 1, 0.0f))
{
    // A sinc cut off at the original Nyquist frequency under a Hann window; tap j feeds phase j % factor.
    std::vector<float> coefficients(m_factor * m_taps, 0.0f);
    const double middle = (kFilterTaps - 1) / 2.0;
    for (std::size_t j = 0; j < kFilterTaps; ++j) {
        const double x = (static_cast<double>(j) - middle) * std::numbers::pi / m_factor;
        const double sinc = x == 0 ? 1.0 : std::sin(x) / x;
        const double window = 0.5 * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(j) / (kFilterTaps - 1)));
        coefficients[(j % m_factor) * m_taps + j / m_factor] = static_cast<float>(sinc * window);
    }
    for (unsigned phase = 0; phase < m_factor; ++phase) {
        float sum = 0;
        for (std::size_t k = 0; k < m_taps; ++k) {
            const float coefficient = coefficients[phase * m_taps + k];
            sum += std::fabs(coefficient);
            // The sinc's zeros come out as rounding residue; they add nothing a float can hold.
            if (std::fabs(coefficient) > 1e-9f)
                m_phaseTaps.push_back({k, coefficient});
        }
        m_phaseEnds.push_back(m_phaseTaps.size());
        m_gain = std::max(m_gain, sum);
    }
}

void TruePeak::add(const float* samples, std::size_t frames)
{
    const std::size_t kept = m_taps - 1;
    for (unsigned channel = 0; channel < m_channels; ++channel) {
        std::vector<float>& signal = m_history[channel];
        signal.resize(kept + frames);
        for (std::size_t n = 0; n < frames; ++n)
            signal[kept + n] = samples[n * m_channels + channel];
        const float largest = largestMagnitude(signal.data(), signal.size());
        // A piece whose samples stay below the peak so far divided by the gain cannot raise it.
        if (static_cast<double>(largest) * m_gain > m_peak) {
            const float highest =
                filteredPeak(signal.data(), kept, frames, m_phaseTaps.data(), m_phaseEnds.data(), m_factor);
            m_peak = std::max(m_peak, static_cast<double>(highest));
        }
        signal.erase(signal.begin(), signal.end() - static_cast<std::ptrdiff_t>(kept));
    }
}
