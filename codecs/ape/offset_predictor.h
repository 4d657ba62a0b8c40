#pragma once
// Stages 1 and 2 of one channel's prediction: a fixed first-order filter on the channel and on its
// cross input, then a sign-sign adaptive predictor over the recent values and their differences.
// State starts from scratch at every frame.

#include "codecs/ape/arithmetic.h"

#include <array>
#include <cstdint>

namespace ape {

template <Arithmetic A>
class OffsetPredictor {
public:
    using Sample = SampleOf<A>;

    OffsetPredictor() { reset(); }

    void reset()
    {
        m_lastInput = m_lastCross = 0;
        m_historyA = {};
        m_historyB = {};
        m_coefA = {360, 317, -109, 98};
        m_coefB = {};
    }

    // Residual of input a given cross input b (0 for channels without one). HasCross = false
    // skips every cross term, which are all zero then.
    template <bool HasCross>
    Sample residual(Sample a, Sample b)
    {
        const Sample current = firstOrder(a, m_lastInput);
        m_lastInput = a;
        // m_historyA: A(t-1), dA(t-1), dA(t-2), dA(t-3)
        Sample hB[5] = {};
        if constexpr (HasCross) {
            const Sample B = firstOrder(b, m_lastCross);
            m_lastCross = b;
            // m_historyB holds B(t-1), dB(t-1), dB(t-2), dB(t-3)
            hB[0] = B;
            hB[1] = narrow(B - m_historyB[0]);
            hB[2] = m_historyB[1];
            hB[3] = m_historyB[2];
            hB[4] = m_historyB[3];
        }

        const Sample r = predict<HasCross>(current, hB);

        if (r != 0) {
            const int direction = r > 0 ? 1 : -1;
            for (int i = 0; i < 4; ++i)
                m_coefA[i] = narrow(m_coefA[i] + direction * adaptationSign<A>(m_historyA[i]));
            if constexpr (HasCross)
                for (int i = 0; i < 5; ++i)
                    m_coefB[i] = narrow(m_coefB[i] + direction * adaptationSign<A>(hB[i]));
        }

        const Sample dA = narrow(current - m_historyA[0]);
        m_historyA = {current, dA, m_historyA[1], m_historyA[2]};
        if constexpr (HasCross)
            m_historyB = {hB[0], hB[1], hB[2], hB[3]};
        return r;
    }

private:
    static Sample narrow(std::int64_t v)
    {
        if constexpr (A == Arithmetic::Wide)
            return v;
        else
            return wrap32(v);
    }

    static Sample firstOrder(Sample v, Sample previous)
    {
        if constexpr (A == Arithmetic::Wide)
            return v - ((31 * previous) >> 5);
        else
            return wrap32(std::int64_t(v) - (wrap32(31ll * previous) >> 5));
    }

    template <bool HasCross>
    Sample predict(Sample current, const Sample (&hB)[5]) const
    {
        if constexpr (A == Arithmetic::Wrapped || A == Arithmetic::ExactRounding) {
            std::uint32_t pa = 0, pb = 0;
            for (int i = 0; i < 4; ++i)
                pa += std::uint32_t(m_coefA[i]) * std::uint32_t(m_historyA[i]);
            if constexpr (HasCross)
                for (int i = 0; i < 5; ++i)
                    pb += std::uint32_t(m_coefB[i]) * std::uint32_t(hB[i]);
            const std::int32_t sum = wrap32(std::int64_t(std::int32_t(pa)) + (std::int32_t(pb) >> 1));
            return wrap32(std::int64_t(current) - (sum >> 10));
        } else {
            std::int64_t pa = 0, pb = 0;
            for (int i = 0; i < 4; ++i)
                pa += std::int64_t(m_coefA[i]) * m_historyA[i];
            if constexpr (HasCross)
                for (int i = 0; i < 5; ++i)
                    pb += std::int64_t(m_coefB[i]) * hB[i];
            const std::int64_t sum = pa + (pb >> 1);
            return narrow(std::int64_t(current) - (sum >> 10));
        }
    }

    Sample m_lastInput;
    Sample m_lastCross;
    std::array<Sample, 4> m_historyA;
    std::array<Sample, 4> m_historyB;
    std::array<Sample, 4> m_coefA;
    std::array<Sample, 5> m_coefB;
};

} // namespace ape
