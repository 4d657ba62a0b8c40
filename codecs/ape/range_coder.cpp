#include "codecs/ape/range_coder.h"

namespace ape {
namespace {

// Cumulative frequencies of the overflow symbols 0..20; from 21 on each symbol has width 1.
constexpr std::array<std::uint32_t, 21> symbolStarts = {
    0,     19578, 36160, 48417, 56323, 60899, 63265, 64435, 64971, 65232, 65351,
    65416, 65447, 65466, 65476, 65482, 65485, 65488, 65490, 65491, 65492,
};

inline std::uint32_t symbolStart(std::uint32_t s) { return s < 21 ? symbolStarts[s] : 65472 + s; }

constexpr std::uint32_t OverflowSymbol = 63;

} // namespace

void RangeCoder::emitSettled(std::uint8_t first, std::uint8_t repeated)
{
    m_out.put(first);
    for (; m_pending; --m_pending)
        m_out.put(repeated);
}

void RangeCoder::shiftByte()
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

void RangeCoder::finish()
{
    normalize();
    const std::uint32_t t = (m_low >> 23) + 1;
    if (t > 255)
        emitSettled(std::uint8_t(m_cache + 1), 0x00);
    else
        emitSettled(m_cache, 0xFF);
    m_out.put(std::uint8_t(t));
    m_out.put(0);
    m_out.put(0);
    m_out.put(0);
}

void ResidualCoder::encode(std::int64_t residual, RangeCoder& coder)
{
    const std::uint64_t folded = residual > 0 ? (std::uint64_t(residual) << 1) - 1 : std::uint64_t(-residual) << 1;
    std::uint32_t pivot = std::max<std::uint32_t>(m_ksum / 32, 1);

    m_ksum = m_ksum + std::uint32_t((folded + 1) / 2) - (m_ksum + 16) / 32;

    std::uint64_t overflow;
    std::uint64_t base;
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
            coder.encodeFrequency(symbolStart(OverflowSymbol), 1);
            coder.encodeRaw16(0);
            coder.encodeRaw16(1);
            pivot = 32768;
            overflow = folded / pivot;
            base = folded - overflow * pivot;
        }
    }

    if (overflow < OverflowSymbol) {
        const std::uint32_t s = std::uint32_t(overflow);
        coder.encodeFrequency(symbolStart(s), symbolStart(s + 1) - symbolStart(s));
    } else {
        coder.encodeFrequency(symbolStart(OverflowSymbol), 1);
        coder.encodeRaw16(std::uint32_t(overflow >> 16));
        coder.encodeRaw16(std::uint32_t(overflow & 0xFFFF));
    }

    if (pivot < 65536) {
        coder.encodeUniform(std::uint32_t(base), pivot);
    } else {
        const int k = std::bit_width(pivot) - 16;
        const std::uint32_t f = 1u << k;
        coder.encodeUniform(std::uint32_t(base >> k), (pivot >> k) + 1);
        coder.encodeUniform(std::uint32_t(base & (f - 1)), f);
    }
}

} // namespace ape
