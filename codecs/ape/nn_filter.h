#pragma once
// Stage 3 of prediction: one adaptive FIR filter of a level's cascade, for one channel. It keeps
// its last `order` inputs (saturated to 16 bits) and adaptation steps in rolling windows laid out
// oldest first, so the dot product and the coefficient update run over contiguous arrays.

#include "codecs/ape/arithmetic.h"

#include <cstdint>
#include <memory>

namespace ape {

template <Arithmetic A>
class NNFilter {
public:
    using Sample = SampleOf<A>;
    // 16-bit coefficients and steps, except for 32-bit audio.
    using Coef = std::conditional_t<A == Arithmetic::Wide, std::int32_t, std::int16_t>;
    using Average = std::conditional_t<A == Arithmetic::Wide, std::int64_t, std::int32_t>;

    NNFilter(int order, int shift);

    void reset();
    // Replaces each of the n values by the filter's output, in order.
    void apply(Sample* values, int n);

private:
    // Inputs between two shifts of the rolling windows.
    static constexpr int Window = 512;

    Sample step(Sample v);
    void slideWindows();

    int m_order;
    int m_shift;
    int m_position = 0;
    Average m_average = 0;
    // Adaptation of the previous step, done together with the next dot product: -1, 0 or 1.
    int m_pendingDirection = 0;
    std::unique_ptr<Coef[]> m_coefs;
    std::unique_ptr<std::int16_t[]> m_inputs;
    std::unique_ptr<Coef[]> m_steps;
};

} // namespace ape
