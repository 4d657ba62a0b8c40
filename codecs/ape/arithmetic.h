#pragma once
// The integer rules the format is defined by: which intermediate values wrap to 32 bits, which are
// kept exact, and how signs are read. Decoders mirror these rules, so they decide the bytes.

#include <cstdint>
#include <type_traits>

namespace ape {

enum class Arithmetic {
    // 8-, 16- and 24-bit audio: 32-bit state, predictor and filter sums wrap to 32 bits.
    Wrapped,
    // 24-bit stereo at the top level: the predictor's final sum and the filters' rounding addition
    // are exact, so that every decoder computes the same residual.
    Exact,
    // 32-bit audio: 64-bit state throughout; filter coefficients and steps are 32-bit.
    Wide,
};

template <Arithmetic A>
using SampleOf = std::conditional_t<A == Arithmetic::Wide, std::int64_t, std::int32_t>;

inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

inline std::int16_t saturate16(std::int64_t v)
{
    return static_cast<std::int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// Sign of a history value for the sign-sign adaptation: 1, -1 or 0. Wide state takes the sign from
// bit 31, as the decoders do.
template <Arithmetic A>
inline int adaptationSign(SampleOf<A> v)
{
    if constexpr (A == Arithmetic::Wide) {
        if (v == 0)
            return 0;
        return (v & 0x80000000ll) ? -1 : 1;
    } else {
        return (v > 0) - (v < 0);
    }
}

} // namespace ape
