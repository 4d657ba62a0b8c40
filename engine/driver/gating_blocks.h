#pragma once
// GatingBlocks: the energies of the 400 ms blocks (every 100 ms) of K-weighted audio that the
// integrated loudness of BS.1770 is gated from, made here rather than by the loudness library
// because its filter and block sums cost several times the rest of a FLAC conversion's decode;
// the figures are the library's (its filter, its block bounds, its channel weights) to far below
// 0.01 dB. GatedLoudness turns the blocks of one or several measures into a loudness.
//
// Use:
//   GatingBlocks blocks(rate, channels);   // [any thread] the filter made
//   blocks.add(samples, frames); ...       // [one thread at a time] each piece after the last
//   GatedLoudness({&blocks.energies()});   // [after the last add] LUFS, none for silence

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class GatingBlocks {
public:
    // [any thread] For interleaved samples (full scale 1.0) of channels channels at rate Hz;
    // valid() is false for a rate or channel count the measure does not take.
    GatingBlocks(unsigned rate, unsigned channels);

    bool valid() const { return m_valid; }

    // [one thread at a time, valid() only] Filters frames frames, which follow those of the last call.
    void add(const float* samples, std::size_t frames);

    // The mean weighted square of each complete block so far, oldest first.
    const std::vector<double>& energies() const { return m_energies; }

private:
    void closeHop();

    bool m_valid = false;
    unsigned m_channels = 0;
    std::size_t m_hopFrames = 0;
    std::size_t m_hopFilled = 0;
    // The filter's coefficients (a[0] is 1) and each channel's last four intermediate values.
    std::array<double, 5> m_b{};
    std::array<double, 5> m_a{};
    std::vector<std::array<double, 4>> m_state;
    std::vector<double> m_weights;
    // Each channel's sum of squares in the hop being filled; the weighted sums of the last four hops.
    std::vector<double> m_hopSums;
    std::array<double, 4> m_lastHops{};
    std::size_t m_hops = 0;
    std::vector<double> m_energies;
};

// [any thread, the blocks not being added to] The integrated loudness in LUFS of all the blocks
// gated together (absolute gate -70 LUFS, relative gate 10 LU below the mean of those above it);
// none when no block passes both gates.
std::optional<double> GatedLoudness(const std::vector<const std::vector<double>*>& blocks);
