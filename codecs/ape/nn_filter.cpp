#include "codecs/ape/nn_filter.h"

#include <algorithm>
#include <cstring>

namespace ape {
namespace {

// The previous step's coefficient update (Direction -1, 0 or 1 times its step window) fused with
// the dot product of the updated coefficients and the current input window. Plain loops over
// contiguous arrays: the compiler turns them into 16-bit SIMD multiply-adds. Sums wrap to 32 bits.
template <int Direction, class Coef>
inline std::int64_t adaptAndDot(Coef* __restrict coefs, const Coef* __restrict steps,
                                const std::int16_t* __restrict inputs, int n)
{
    if constexpr (sizeof(Coef) == 2) {
        std::uint32_t sum = 0;
        for (int k = 0; k < n; ++k) {
            Coef w = coefs[k];
            if constexpr (Direction > 0)
                w = Coef(w + steps[k]);
            else if constexpr (Direction < 0)
                w = Coef(w - steps[k]);
            if constexpr (Direction != 0)
                coefs[k] = w;
            sum += std::uint32_t(std::int32_t(w) * std::int32_t(inputs[k]));
        }
        return std::int32_t(sum);
    } else {
        // 32-bit audio: 32-bit coefficients, each product wrapped to 32 bits, summed in 64 bits.
        std::int64_t sum = 0;
        for (int k = 0; k < n; ++k) {
            std::uint32_t w = std::uint32_t(coefs[k]);
            if constexpr (Direction > 0)
                w += std::uint32_t(steps[k]);
            else if constexpr (Direction < 0)
                w -= std::uint32_t(steps[k]);
            if constexpr (Direction != 0)
                coefs[k] = Coef(w);
            sum += std::int32_t(w * std::uint32_t(std::int32_t(inputs[k])));
        }
        return sum;
    }
}

} // namespace

template <Arithmetic A>
NNFilter<A>::NNFilter(int order, int shift)
    : m_order(order),
      m_shift(shift),
      m_coefs(new Coef[order]),
      m_inputs(new std::int16_t[order + 1 + Window]),
      m_steps(new Coef[order + 1 + Window])
{
    reset();
}

template <Arithmetic A>
void NNFilter<A>::reset()
{
    std::fill_n(m_coefs.get(), m_order, Coef(0));
    std::fill_n(m_inputs.get(), m_order + 1 + Window, std::int16_t(0));
    std::fill_n(m_steps.get(), m_order + 1 + Window, Coef(0));
    // One spare slot before the window: the deferred update reads the previous step's window.
    m_position = m_order + 1;
    m_average = 0;
    m_pendingDirection = 0;
}

template <Arithmetic A>
void NNFilter<A>::slideWindows()
{
    const int keep = m_order + 1;
    std::memmove(m_inputs.get(), m_inputs.get() + m_position - keep, keep * sizeof(std::int16_t));
    std::memmove(m_steps.get(), m_steps.get() + m_position - keep, keep * sizeof(Coef));
    m_position = keep;
}

template <Arithmetic A>
typename NNFilter<A>::Sample NNFilter<A>::step(Sample v)
{
    const int p = m_position;
    Coef* coefs = m_coefs.get();
    const Coef* previousSteps = m_steps.get() + p - 1 - m_order;
    const std::int16_t* inputs = m_inputs.get() + p - m_order;

    std::int64_t dot;
    if (m_pendingDirection > 0)
        dot = adaptAndDot<-1>(coefs, previousSteps, inputs, m_order);
    else if (m_pendingDirection < 0)
        dot = adaptAndDot<1>(coefs, previousSteps, inputs, m_order);
    else
        dot = adaptAndDot<0>(coefs, previousSteps, inputs, m_order);

    // The previous step's decay comes after its update: halve g(t-2), g(t-3) and g(t-9).
    Coef* steps = m_steps.get();
    steps[p - 2] >>= 1;
    steps[p - 3] >>= 1;
    steps[p - 9] >>= 1;

    const std::int64_t rounding = std::int64_t(1) << (m_shift - 1);
    Sample out;
    if constexpr (A == Arithmetic::Wrapped)
        out = wrap32(std::int64_t(v) - (wrap32(dot + rounding) >> m_shift));
    else if constexpr (A == Arithmetic::Exact)
        out = wrap32(std::int64_t(v) - ((dot + rounding) >> m_shift));
    else
        out = v - ((dot + rounding) >> m_shift);
    // A positive output moves the coefficients against the steps, a negative one with them.
    m_pendingDirection = (out > 0) - (out < 0);

    Coef g;
    if constexpr (A == Arithmetic::Wide) {
        const std::int64_t magnitude = v < 0 ? -v : v;
        int size = magnitude > 3 * m_average ? 32 : magnitude > (4 * m_average) / 3 ? 16 : magnitude > 0 ? 8 : 0;
        g = Coef((v & 0x80000000ll) ? size : -size);
        m_average += (magnitude - m_average) / 16;
    } else {
        const std::int32_t magnitude = v < 0 ? wrap32(-std::int64_t(v)) : v;
        int size = magnitude > wrap32(3ll * m_average) ? 32
            : magnitude > wrap32(4ll * m_average) / 3 ? 16
            : magnitude > 0                            ? 8
                                                       : 0;
        g = Coef(v < 0 ? size : -size);
        m_average = wrap32(m_average + (std::int64_t(magnitude) - m_average) / 16);
    }

    m_inputs[p] = saturate16(v);
    steps[p] = g;
    m_position = p + 1;
    if (m_position == m_order + 1 + Window)
        slideWindows();
    return out;
}

template <Arithmetic A>
void NNFilter<A>::apply(Sample* values, int n)
{
    for (int i = 0; i < n; ++i)
        values[i] = step(values[i]);
}

template class NNFilter<Arithmetic::Wrapped>;
template class NNFilter<Arithmetic::Exact>;
template class NNFilter<Arithmetic::Wide>;

} // namespace ape
