#pragma once
// The integer rules the format is defined by: which intermediate values wrap to 32 bits, which are
// kept exact, and how signs are read. Decoders mirror these rules, so they decide the bytes.

#include <cstdint>
#include <type_traits>

namespace ape {

// The 32-bit rules of 8-, 16- and 24-bit audio come in variants because decoders differ in where
// they keep sums exact; a file decodes correctly wherever the decoder's rule gives the same values
// as the encoder's, which is everywhere unless a sum actually leaves the 32-bit range.
enum class Arithmetic {
    // The stage-2 sum and the filters' rounding addition wrap to 32 bits (the original rule;
    // files only the original decoder reads: more than two channels).
    Wrapped,
    // The stage-2 sum wraps, the filters' rounding addition is exact: FFmpeg's rule for mono,
    // pseudo-stereo and every frame below the top level.
    ExactRounding,
    // Both exact: FFmpeg's rule for stereo frames at the top level, also accepted by the original
    // decoder.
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
