/*
 * Filters a channel's values one by one: each step predicts from the last Order inputs and returns
 * the value minus that prediction. The output's sign decides how the coefficients move, but the
 * move waits in m_pendingDirection until the next step carries it out inside its own dot product,
 * so the coefficients are walked once per value. Inputs and steps lie in two long arrays that
 * share m_position and slide back together when full.
 */
#include "codecs/ape/nn_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace ape {
namespace {

// The previous step's coefficient update (Direction -1, 0 or 1 times its step window) fused with
// the dot product of the updated coefficients and the current input window. Plain loops over
// contiguous arrays of a fixed length: the compiler turns them into SIMD multiply-adds. Sums wrap
// to 32 bits.
template <int Direction, int N, class Coef>
[[gnu::always_inline]] inline std::int64_t adaptAndDot(Coef* __restrict coefs, const Coef* __restrict steps,
                                                      const std::int16_t* __restrict inputs)
{
    if constexpr (sizeof(Coef) == 2) {
        std::uint32_t sum = 0;
        // Unrolled before vectorisation, a short loop would lose its multiply-add form.
#pragma GCC unroll 1
        for (int k = 0; k < N; ++k) {
            Coef w = coefs[k];
            if constexpr (Direction > 0)
                w = Coef(w + steps[k]);
            else if constexpr (Direction < 0)
                w = Coef(w - steps[k]);
            if constexpr (Direction != 0)
                coefs[k] = w;
            // Both factors fit in 16 bits, so their product fits in 32; the unsigned sum gives the
            // wrap a defined result.
            sum += std::uint32_t(std::int32_t(w) * std::int32_t(inputs[k]));
        }
        return std::int32_t(sum);
    } else {
        // 32-bit audio: 32-bit coefficients, each product wrapped to 32 bits, summed in 64 bits.
        std::int64_t sum = 0;
        for (int k = 0; k < N; ++k) {
            // Unsigned arithmetic lets both the coefficient and the product wrap without undefined
            // overflow.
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

// Each (Order, Shift) pair is a class of its own, with array sizes fixed at compile time. Order
// must be at least 8: step() reaches nine slots back, and the first position is Order + 1.
template <Arithmetic A, int Order, int Shift>
class FixedNNFilter final : public NNFilter<A> {
public:
    using Sample = SampleOf<A>;
    using Coef = std::conditional_t<A == Arithmetic::Wide, std::int32_t, std::int16_t>;
    using Average = std::conditional_t<A == Arithmetic::Wide, std::int64_t, std::int32_t>;

    // The arrays have no initialisers, so this reset() is what first zeroes them.
    FixedNNFilter() { reset(); }

    void reset() override
    {
        m_coefs.fill(0);
        m_inputs.fill(0);
        m_steps.fill(0);
        // The Lead slots before this position act as a silent past: the first dot product is 0 and
        // the first value comes out unchanged.
        m_position = Lead;
        m_average = 0;
        m_pendingDirection = 0;
    }

    void apply(Sample* values, int n) override
    {
        if (hasAvx2())
            applyAvx2(values, n);
        else
            applyPortable(values, n);
    }

    void applyPaired(NNFilter<A>& other, Sample* values, Sample* otherValues, int n) override
    {
        // The cast is unchecked: other must have the same arithmetic, order and shift. The two
        // filters share no state, so interleaving their steps gives the same results as two
        // apply() calls.
        auto& twin = static_cast<FixedNNFilter&>(other);
        if (hasAvx2())
            applyPairedAvx2(twin, values, otherValues, n);
        else
            applyPairedPortable(twin, values, otherValues, n);
    }

private:
    // The window starts one slot late: the deferred update reads the previous step's window.
    static constexpr int Lead = Order + 1;
    // Inputs between two shifts of the rolling windows.
    static constexpr int Window = 512;
    static constexpr int Capacity = Lead + Window;

    // step() is forced inline, so this body gets its own AVX2 build of the loops. It may run only
    // after hasAvx2() has returned true.
    [[gnu::target("avx2")]] void applyAvx2(Sample* values, int n)
    {
        for (int i = 0; i < n; ++i)
            values[i] = step(values[i]);
    }
    void applyPortable(Sample* values, int n)
    {
        for (int i = 0; i < n; ++i)
            values[i] = step(values[i]);
    }
    [[gnu::target("avx2")]] void applyPairedAvx2(FixedNNFilter& twin, Sample* values, Sample* otherValues, int n)
    {
        for (int i = 0; i < n; ++i) {
            values[i] = step(values[i]);
            otherValues[i] = twin.step(otherValues[i]);
        }
    }
    void applyPairedPortable(FixedNNFilter& twin, Sample* values, Sample* otherValues, int n)
    {
        for (int i = 0; i < n; ++i) {
            values[i] = step(values[i]);
            otherValues[i] = twin.step(otherValues[i]);
        }
    }

    static bool hasAvx2()
    {
        // The processor is asked once, on the first call.
        static const bool avx2 = __builtin_cpu_supports("avx2");
        return avx2;
    }

    [[gnu::always_inline]] inline Sample step(Sample v)
    {
        const int p = m_position;
        Coef* coefs = m_coefs.data();
        Coef* steps = m_steps.data();
        // For Order 16 at p = 17, previousSteps covers slots 0 to 15 and inputs slots 1 to 16: the
        // update belongs to the step before, the product to this one.
        const Coef* previousSteps = steps + p - 1 - Order;
        const std::int16_t* inputs = m_inputs.data() + p - Order;

        std::int64_t dot;
        if (m_pendingDirection > 0)
            dot = adaptAndDot<-1, Order>(coefs, previousSteps, inputs);
        else if (m_pendingDirection < 0)
            dot = adaptAndDot<1, Order>(coefs, previousSteps, inputs);
        else
            dot = adaptAndDot<0, Order>(coefs, previousSteps, inputs);

        // The previous step's decay comes after its update: halve g(t-2), g(t-3) and g(t-9).
        steps[p - 2] >>= 1;
        steps[p - 3] >>= 1;
        steps[p - 9] >>= 1;

        // Half of 2^Shift, so the shift rounds to nearest: with Shift 11, a dot product of 1000
        // gives 0 and one of 1024 gives 1.
        constexpr std::int64_t rounding = std::int64_t(1) << (Shift - 1);
        Sample out;
        if constexpr (A == Arithmetic::Wrapped)
            out = wrap32(std::int64_t(v) - (wrap32(dot + rounding) >> Shift));
        else if constexpr (A == Arithmetic::ExactRounding || A == Arithmetic::Exact)
            out = wrap32(std::int64_t(v) - ((dot + rounding) >> Shift));
        else
            out = v - ((dot + rounding) >> Shift);
        // A positive output moves the coefficients against the steps, a negative one with them.
        m_pendingDirection = (out > 0) - (out < 0);

        Coef g;
        if constexpr (A == Arithmetic::Wide) {
            const std::int64_t magnitude = v < 0 ? -v : v;
            const int size = magnitude > 3 * m_average ? 32
                : magnitude > (4 * m_average) / 3      ? 16
                : magnitude > 0                        ? 8
                                                       : 0;
            // Bit 31 decides the direction here, which matches the sign of v as long as v fits in
            // 32 bits.
            g = Coef((v & 0x80000000ll) ? size : -size);
            m_average += (magnitude - m_average) / 16;
        } else {
            // Negating in 64 bits avoids overflow for the lowest 32-bit value.
            const std::int32_t magnitude = v < 0 ? wrap32(-std::int64_t(v)) : v;
            // The size is chosen against the average before this value enters it. With an average
            // of 90, a magnitude of 300 gives 32, 150 gives 16 and 100 gives 8; the average then
            // moves from 90 to 103 for the 300.
            const int size = magnitude > wrap32(3ll * m_average) ? 32
                : magnitude > wrap32(4ll * m_average) / 3        ? 16
                : magnitude > 0                                  ? 8
                                                                 : 0;
            // The step has the opposite sign to its input. After a positive output the steps are
            // subtracted, so coefficients of positive inputs rise and the next prediction grows.
            g = Coef(v < 0 ? size : -size);
            m_average = wrap32(m_average + (std::int64_t(magnitude) - m_average) / 16);
        }

        // The unfiltered value is stored, not the output. Slot p lies just past this step's
        // windows and is first read by the next step's dot product.
        m_inputs[p] = saturate16(v);
        steps[p] = g;
        m_position = p + 1;
        if (m_position == Capacity) [[unlikely]]
            slideWindows();
        return out;
    }

    void slideWindows()
    {
        // Keeps the newest Lead entries, all that the next step can read. For Order 16 that is
        // slots 512 to 528, moved to 0 to 16. For Order 1280 source and target overlap, so memmove
        // is required.
        std::memmove(m_inputs.data(), m_inputs.data() + Capacity - Lead, Lead * sizeof(std::int16_t));
        std::memmove(m_steps.data(), m_steps.data() + Capacity - Lead, Lead * sizeof(Coef));
        m_position = Lead;
    }

    alignas(64) std::array<Coef, Order> m_coefs;
    alignas(64) std::array<std::int16_t, Capacity> m_inputs;
    alignas(64) std::array<Coef, Capacity> m_steps;
    int m_position = Lead;
    Average m_average = 0;
    // Adaptation of the previous step, done together with the next dot product: -1, 0 or 1.
    int m_pendingDirection = 0;
};

} // namespace

template <Arithmetic A>
std::unique_ptr<NNFilter<A>> makeNNFilter(int order, int shift)
{
    // Order and shift share one key, so 16 and 11 give 1611, and 1280 and 15 give 128015. A new
    // pair needs its own case; unknown keys end in the exception.
    switch (order * 100 + shift) {
    case 1611: return std::make_unique<FixedNNFilter<A, 16, 11>>();
    case 3210: return std::make_unique<FixedNNFilter<A, 32, 10>>();
    case 6411: return std::make_unique<FixedNNFilter<A, 64, 11>>();
    case 25613: return std::make_unique<FixedNNFilter<A, 256, 13>>();
    case 128015: return std::make_unique<FixedNNFilter<A, 1280, 15>>();
    }
    throw std::invalid_argument("no such filter");
}

// The template's body is visible only in this file, so each arithmetic that callers use must be
// instantiated here.
template std::unique_ptr<NNFilter<Arithmetic::Wrapped>> makeNNFilter(int, int);
template std::unique_ptr<NNFilter<Arithmetic::ExactRounding>> makeNNFilter(int, int);
template std::unique_ptr<NNFilter<Arithmetic::Exact>> makeNNFilter(int, int);
template std::unique_ptr<NNFilter<Arithmetic::Wide>> makeNNFilter(int, int);

} // namespace ape
