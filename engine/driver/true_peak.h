#pragma once
// TruePeak: the highest absolute value of a signal between its samples as well as at them, found
// by oversampling (4 times below 96 kHz, twice below 192 kHz, not at all above) through the
// windowed-sinc filter the loudness library uses for its own true peak, so the figure is the one
// taggers built on that library write; done here because the library's own takes several times
// the CPU of the loudness measure itself.

#include <cstddef>
#include <vector>

class TruePeak {
public:
    // [any thread] For interleaved samples of channels channels at rate Hz.
    TruePeak(unsigned rate, unsigned channels);

    // [one thread at a time] Measures frames frames of interleaved samples (full scale 1.0), which
    // follow those of the last call.
    void add(const float* samples, std::size_t frames);

    // The highest so far (1.0: full scale); 0 before any sample.
    double peak() const { return m_peak; }

    // One coefficient of a phase of the oversampling filter.
    struct Tap {
        std::size_t delay; // in samples before the one being filtered
        float coefficient;
    };

private:
    unsigned m_factor;
    unsigned m_channels;
    std::size_t m_taps; // per phase
    // The phases' non-zero coefficients, phase after phase; phase p's are [m_phaseEnds[p - 1], m_phaseEnds[p]).
    std::vector<Tap> m_phaseTaps;
    std::vector<std::size_t> m_phaseEnds;
    // Each channel's last m_taps - 1 samples, then the new ones while a call measures.
    std::vector<std::vector<float>> m_history;
    // The most a filtered value can exceed the largest sample it is made of (the largest sum of
    // one phase's absolute coefficients): a piece whose samples stay below the peak found so far
    // divided by it cannot raise the peak, and is not filtered.
    float m_gain = 1;
    double m_peak = 0;
};
