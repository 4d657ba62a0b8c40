#include "engine/driver/gating_blocks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr unsigned kMaxChannels = 64;

// The K-weighting, a high shelf then a high pass, made for the rate and joined into one filter of
// the fourth order as the loudness library does.
void kWeighting(unsigned rate, std::array<double, 5>& b, std::array<double, 5>& a)
{
    const double fs = rate;
    double f0 = 1681.974450955533;
    const double gain = 3.999843853973347;
    double q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / fs);
    const double vh = std::pow(10.0, gain / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    const double pb[3] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0};
    const double pa[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(std::numbers::pi * f0 / fs);
    const double rb[3] = {1.0, -2.0, 1.0};
    const double ra[3] = {1.0, 2.0 * (k * k - 1.0) / (1.0 + k / q + k * k),
                          (1.0 - k / q + k * k) / (1.0 + k / q + k * k)};
    b = {pb[0] * rb[0], pb[0] * rb[1] + pb[1] * rb[0], pb[0] * rb[2] + pb[1] * rb[1] + pb[2] * rb[0],
         pb[1] * rb[2] + pb[2] * rb[1], pb[2] * rb[2]};
    a = {pa[0] * ra[0], pa[0] * ra[1] + pa[1] * ra[0], pa[0] * ra[2] + pa[1] * ra[1] + pa[2] * ra[0],
         pa[1] * ra[2] + pa[2] * ra[1], pa[2] * ra[2]};
}

// The loudness library's weights for its default channel order: L, R, C, LFE (left out), Ls, Rs;
// four channels are L, R, Ls, Rs and five L, R, C, Ls, Rs.
double weightOf(unsigned channel, unsigned channels)
{
    constexpr double kSurround = 1.41;
    if (channels == 4)
        return channel < 2 ? 1.0 : kSurround;
    if (channels == 5)
        return channel < 3 ? 1.0 : kSurround;
    return channel < 3 ? 1.0 : channel == 4 || channel == 5 ? kSurround : 0.0;
}

using DoublePair = double __attribute__((vector_size(16)));

// Element access by value: not every compiler binds a reference to a vector's element.
double laneOf(double value, unsigned) { return value; }
double laneOf(const DoublePair& value, unsigned lane) { return value[lane]; }
void setLane(double& value, unsigned, double to) { value = to; }
void setLane(DoublePair& value, unsigned lane, double to) { value[lane] = to; }

// Filters run frames of one channel (Lanes double) or two neighbouring ones side by side (Lanes a
// pair of doubles) at x[0], x[1], ... then stride further; adds each one's squares to its sum.
template <typename Lanes>
[[gnu::always_inline]] inline void filterChannels(const std::array<double, 5>& b, const std::array<double, 5>& a,
                                                  const float* x, std::size_t stride, std::size_t run,
                                                  std::array<double, 4>* state, double* sums)
{
    constexpr unsigned kLanes = sizeof(Lanes) / sizeof(double);
    Lanes v1, v2, v3, v4, sum;
    for (unsigned lane = 0; lane < kLanes; ++lane) {
        setLane(v1, lane, state[lane][0]);
        setLane(v2, lane, state[lane][1]);
        setLane(v3, lane, state[lane][2]);
        setLane(v4, lane, state[lane][3]);
        setLane(sum, lane, sums[lane]);
    }
    for (std::size_t n = 0; n < run; ++n, x += stride) {
        Lanes in;
        for (unsigned lane = 0; lane < kLanes; ++lane)
            setLane(in, lane, static_cast<double>(x[lane]));
        // The newest value last, so each sample waits on one multiply-add of the last.
        const Lanes v0 = (in - a[4] * v4 - a[3] * v3 - a[2] * v2) - a[1] * v1;
        const Lanes y = b[0] * v0 + b[1] * v1 + b[2] * v2 + b[3] * v3 + b[4] * v4;
        sum += y * y;
        v4 = v3;
        v3 = v2;
        v2 = v1;
        v1 = v0;
    }
    for (unsigned lane = 0; lane < kLanes; ++lane) {
        state[lane] = {laneOf(v1, lane), laneOf(v2, lane), laneOf(v3, lane), laneOf(v4, lane)};
        sums[lane] = laneOf(sum, lane);
    }
}

// The filter for one channel and for a pair, cloned for FMA, where the wait of each sample on the
// last is one fused multiply-add rather than a multiply and a subtraction; chosen at load time.
__attribute__((target_clones("fma", "default"))) void filterOne(const std::array<double, 5>& b,
                                                                const std::array<double, 5>& a, const float* x,
                                                                std::size_t stride, std::size_t run,
                                                                std::array<double, 4>* state, double* sums)
{
    filterChannels<double>(b, a, x, stride, run, state, sums);
}

__attribute__((target_clones("fma", "default"))) void filterPair(const std::array<double, 5>& b,
                                                                 const std::array<double, 5>& a, const float* x,
                                                                 std::size_t stride, std::size_t run,
                                                                 std::array<double, 4>* state, double* sums)
{
    filterChannels<DoublePair>(b, a, x, stride, run, state, sums);
}

double energyToLoudness(double energy) { return 10 * std::log10(energy) - 0.691; }

} // namespace

GatingBlocks::GatingBlocks(unsigned rate, unsigned channels)
    : m_valid(channels > 0 && channels <= kMaxChannels && rate >= 16 && rate <= 2822400),
      m_channels(channels),
      m_hopFrames((rate + 5) / 10),
      m_state(m_valid ? channels : 0),
      m_hopSums(m_valid ? channels : 0, 0.0)
{
    if (!m_valid)
        return;
    kWeighting(rate, m_b, m_a);
    for (unsigned channel = 0; channel < channels; ++channel)
        m_weights.push_back(weightOf(channel, channels));
}

void GatingBlocks::add(const float* samples, std::size_t frames)
{
    while (frames > 0) {
        const std::size_t run = std::min(frames, m_hopFrames - m_hopFilled);
        unsigned channel = 0;
        for (; channel + 2 <= m_channels; channel += 2)
            filterPair(m_b, m_a, samples + channel, m_channels, run, &m_state[channel], &m_hopSums[channel]);
        if (channel < m_channels)
            filterOne(m_b, m_a, samples + channel, m_channels, run, &m_state[channel], &m_hopSums[channel]);
        samples += run * m_channels;
        frames -= run;
        m_hopFilled += run;
        if (m_hopFilled == m_hopFrames)
            closeHop();
    }
}

void GatingBlocks::closeHop()
{
    double weighted = 0;
    for (unsigned channel = 0; channel < m_channels; ++channel) {
        weighted += m_weights[channel] * m_hopSums[channel];
        m_hopSums[channel] = 0;
    }
    m_lastHops[m_hops % m_lastHops.size()] = weighted;
    ++m_hops;
    m_hopFilled = 0;
    if (m_hops >= m_lastHops.size()) {
        const double block = m_lastHops[0] + m_lastHops[1] + m_lastHops[2] + m_lastHops[3];
        m_energies.push_back(block / static_cast<double>(m_lastHops.size() * m_hopFrames));
    }
}

std::optional<double> GatedLoudness(const std::vector<const std::vector<double>*>& blocks)
{
    const double absoluteGate = std::pow(10.0, (-70.0 + 0.691) / 10.0);
    double sum = 0;
    std::size_t count = 0;
    for (const std::vector<double>* energies : blocks)
        for (const double energy : *energies)
            if (energy >= absoluteGate) {
                sum += energy;
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    const double relativeGate = sum / static_cast<double>(count) * 0.1;
    sum = 0;
    count = 0;
    for (const std::vector<double>* energies : blocks)
        for (const double energy : *energies)
            if (energy >= absoluteGate && energy >= relativeGate) {
                sum += energy;
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    return energyToLoudness(sum / static_cast<double>(count));
}
