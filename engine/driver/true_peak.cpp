#include "engine/driver/true_peak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::size_t kFilterTaps = 49;

using Lanes = float __attribute__((vector_size(16)));

unsigned factorFor(unsigned rate) { return rate < 96000 ? 4 : rate < 192000 ? 2 : 1; }

} // namespace

TruePeak::TruePeak(unsigned rate, unsigned channels)
    : m_factor(factorFor(rate)),
      m_channels(channels),
      m_taps((kFilterTaps + m_factor - 1) / m_factor),
      m_phases(m_factor * m_taps, 0.0f),
      m_history(channels, std::vector<float>(m_taps - 1, 0.0f))
{
    // A sinc cut off at the original Nyquist frequency under a Hann window; tap j feeds phase j % factor.
    const double middle = (kFilterTaps - 1) / 2.0;
    for (std::size_t j = 0; j < kFilterTaps; ++j) {
        const double x = (static_cast<double>(j) - middle) * std::numbers::pi / m_factor;
        const double sinc = x == 0 ? 1.0 : std::sin(x) / x;
        const double window = 0.5 * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(j) / (kFilterTaps - 1)));
        m_phases[(j % m_factor) * m_taps + j / m_factor] = static_cast<float>(sinc * window);
    }
    for (unsigned phase = 0; phase < m_factor; ++phase) {
        float sum = 0;
        for (std::size_t k = 0; k < m_taps; ++k)
            sum += std::fabs(m_phases[phase * m_taps + k]);
        m_gain = std::max(m_gain, sum);
    }
}

void TruePeak::add(const float* samples, std::size_t frames)
{
    const std::size_t kept = m_taps - 1;
    for (unsigned channel = 0; channel < m_channels; ++channel) {
        std::vector<float>& signal = m_history[channel];
        signal.resize(kept + frames);
        float largest = 0;
        for (std::size_t n = 0; n < kept; ++n)
            largest = std::max(largest, std::fabs(signal[n]));
        for (std::size_t n = 0; n < frames; ++n) {
            const float sample = samples[n * m_channels + channel];
            signal[kept + n] = sample;
            largest = std::max(largest, std::fabs(sample));
        }
        // Sample n of this call is at[kept + n]; the taps reach back into the kept ones.
        const float* at = signal.data();
        float highest = 0;
        if (static_cast<double>(largest) * m_gain <= m_peak) {
            // Nothing here can reach the peak found so far.
        } else if (m_factor == 1) {
            for (std::size_t n = 0; n < frames; ++n)
                highest = std::max(highest, std::fabs(at[kept + n]));
        } else if (m_factor == 4) {
            // The four phases side by side: one multiply-add of four lanes per tap.
            Lanes taps[kFilterTaps];
            for (std::size_t k = 0; k < m_taps; ++k)
                taps[k] = Lanes{m_phases[k], m_phases[m_taps + k], m_phases[2 * m_taps + k], m_phases[3 * m_taps + k]};
            Lanes top{};
            for (std::size_t n = 0; n < frames; ++n) {
                Lanes sum{};
                for (std::size_t k = 0; k < m_taps; ++k)
                    sum += taps[k] * at[kept + n - k];
                const Lanes negated = -sum;
                sum = sum > negated ? sum : negated;
                top = sum > top ? sum : top;
            }
            highest = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
        } else {
            for (unsigned phase = 0; phase < m_factor; ++phase) {
                const float* h = m_phases.data() + phase * m_taps;
                for (std::size_t n = 0; n < frames; ++n) {
                    float sum = 0;
                    for (std::size_t k = 0; k < m_taps; ++k)
                        sum += h[k] * at[kept + n - k];
                    highest = std::max(highest, std::fabs(sum));
                }
            }
        }
        m_peak = std::max(m_peak, static_cast<double>(highest));
        signal.erase(signal.begin(), signal.end() - static_cast<std::ptrdiff_t>(kept));
    }
}
