#pragma once
// The carry-propagating range coder (31-bit low, one-byte cache) that codes every frame's residuals,
// and the adaptive residual coder built on it.

#include "codecs/ape/byte_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace ape {

class RangeCoder {
public:
    explicit RangeCoder(ByteStream& out) : m_out(out) {}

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

    ByteStream& m_out;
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

} // namespace ape
