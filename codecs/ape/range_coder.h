#pragma once
// The carry-propagating range coder (31-bit low, one-byte cache) that codes every frame's residuals,
// and the adaptive residual coder built on it.

#include "codecs/ape/frame_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace ape {

// Division of 32-bit numbers by one divisor through a multiplication: exact for every numerator
// below 2^32. The reciprocal is worked out once, away from the coder's chain of dependent steps.
class Divider {
    __extension__ using Product = unsigned __int128;

public:
    explicit Divider(std::uint32_t divisor)
        : m_divisor(divisor),
          m_reciprocal(divisor > 1 ? ~std::uint64_t(0) / divisor + 1 : 0)
    {
    }
    std::uint32_t divisor() const { return m_divisor; }
    std::uint32_t quotient(std::uint32_t n) const
    {
        if (m_divisor == 1)
            return n;
        return std::uint32_t((static_cast<Product>(n) * m_reciprocal) >> 64);
    }

private:
    std::uint32_t m_divisor;
    std::uint64_t m_reciprocal;
};

class RangeCoder {
public:
    explicit RangeCoder(FrameBytes& out) : m_out(out) { }

    void reset()
    {
        m_low = 0;
        m_range = Top;
        m_cache = 0;
        m_pending = 0;
    }

    // A symbol of cumulative frequency `start` and width `width`, out of 65536.
    void encodeFrequency(std::uint32_t start, std::uint32_t width)
    {
        normalize();
        const std::uint32_t r = m_range >> 16;
        m_low += r * start;
        m_range = r * width;
    }
    void encodeRaw16(std::uint32_t value)
    {
        normalize();
        m_range >>= 16;
        m_low += m_range * value;
    }
    // value in [0, total), uniformly distributed.
    void encodeUniform(std::uint32_t value, std::uint32_t total)
    {
        normalize();
        const std::uint32_t r = m_range / total;
        m_low += r * value;
        m_range = r;
    }
    void encodeUniform(std::uint32_t value, const Divider& total)
    {
        normalize();
        const std::uint32_t r = total.quotient(m_range);
        m_low += r * value;
        m_range = r;
    }
    // value in [0, 2^bits).
    void encodeUniformBits(std::uint32_t value, int bits)
    {
        normalize();
        m_range >>= bits;
        m_low += m_range * value;
    }
    // Ends the frame's coded part: settles the last byte and writes three zero bytes after it.
    void finish();

private:
    static constexpr std::uint32_t Top = 1u << 31;
    static constexpr std::uint32_t Bottom = 1u << 23;

    void normalize()
    {
        while (m_range <= Bottom)
            shiftByte();
    }
    void shiftByte();
    void emitSettled(std::uint8_t first, std::uint8_t repeated);

    FrameBytes& m_out;
    std::uint32_t m_low = 0;
    std::uint32_t m_range = Top;
    std::uint32_t m_pending = 0;
    std::uint8_t m_cache = 0;
};

// Codes one channel's residuals: folds each to an unsigned value, splits it by a pivot that follows
// the channel's running magnitude (ksum) into an overflow symbol and a uniform remainder.
class ResidualCoder {
public:
    void reset() { m_ksum = 16384; }
    void encode(std::int64_t residual, RangeCoder& coder);

private:
    std::uint32_t m_ksum = 16384;
};

inline void RangeCoder::emitSettled(std::uint8_t first, std::uint8_t repeated)
{
    m_out.put(first);
    for (; m_pending; --m_pending)
        m_out.put(repeated);
}

inline void RangeCoder::shiftByte()
{
    if (m_low < (0xFFu << 23)) {
        emitSettled(m_cache, 0xFF);
        m_cache = std::uint8_t(m_low >> 23);
    } else if (m_low >= Top) {
        emitSettled(std::uint8_t(m_cache + 1), 0x00);
        m_cache = std::uint8_t(m_low >> 23);
    } else {
        ++m_pending;
    }
    m_low = (m_low << 8) & (Top - 1);
    m_range <<= 8;
}

namespace detail {

// Cumulative frequencies of the overflow symbols 0..20 (out of 65536); from 21 on each symbol has
// width 1.
inline constexpr std::array<std::uint32_t, 21> symbolStarts = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492,
};

inline std::uint32_t symbolStart(std::uint32_t s) { return s < 21 ? symbolStarts[s] : 65472 + s; }

inline constexpr std::uint32_t OverflowSymbol = 63;

} // namespace detail

[[gnu::always_inline]] inline void ResidualCoder::encode(std::int64_t residual, RangeCoder& coder)
{
    const std::uint64_t folded = residual > 0 ? (std::uint64_t(residual) << 1) - 1 : std::uint64_t(-residual) << 1;
    std::uint32_t pivot = std::max<std::uint32_t>(m_ksum / 32, 1);

    m_ksum = m_ksum + std::uint32_t((folded + 1) / 2) - (m_ksum + 16) / 32;

    std::uint64_t overflow;
    std::uint64_t base;
    if (folded <= 0xFFFFFFFFu && pivot < 65536) [[likely]] {
        // The common case: one reciprocal serves the split and the coder's uniform step.
        const Divider divider(pivot);
        const std::uint32_t u = std::uint32_t(folded);
        const std::uint32_t q = divider.quotient(u);
        base = u - q * pivot;
        if (q < detail::OverflowSymbol) {
            coder.encodeFrequency(detail::symbolStart(q), detail::symbolStart(q + 1) - detail::symbolStart(q));
        } else {
            coder.encodeFrequency(detail::symbolStart(detail::OverflowSymbol), 1);
            coder.encodeRaw16(q >> 16);
            coder.encodeRaw16(q & 0xFFFF);
        }
        coder.encodeUniform(std::uint32_t(base), divider);
        return;
    }
    if (folded <= 0xFFFFFFFFu) {
        const std::uint32_t u = std::uint32_t(folded);
        overflow = u / pivot;
        base = u - std::uint32_t(overflow) * pivot;
    } else {
        overflow = folded / pivot;
        base = folded - overflow * pivot;
        if (overflow > 0xFFFFFFFFu) {
            // Only 32-bit audio gets here: an overflow of exactly 1 in the long form marks a switch
            // to a fixed pivot.
            coder.encodeFrequency(detail::symbolStart(detail::OverflowSymbol), 1);
            coder.encodeRaw16(0);
            coder.encodeRaw16(1);
            pivot = 32768;
            overflow = folded / pivot;
            base = folded - overflow * pivot;
        }
    }

    if (overflow < detail::OverflowSymbol) {
        const std::uint32_t s = std::uint32_t(overflow);
        coder.encodeFrequency(detail::symbolStart(s), detail::symbolStart(s + 1) - detail::symbolStart(s));
    } else {
        coder.encodeFrequency(detail::symbolStart(detail::OverflowSymbol), 1);
        coder.encodeRaw16(std::uint32_t(overflow >> 16));
        coder.encodeRaw16(std::uint32_t(overflow & 0xFFFF));
    }

    if (pivot < 65536) {
        coder.encodeUniform(std::uint32_t(base), pivot);
    } else {
        const int k = std::bit_width(pivot) - 16;
        const std::uint32_t f = 1u << k;
        coder.encodeUniform(std::uint32_t(base >> k), (pivot >> k) + 1);
        coder.encodeUniformBits(std::uint32_t(base & (f - 1)), k);
    }
}

} // namespace ape
