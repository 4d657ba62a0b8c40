/*
 * Computes an MD5 digest over data fed in pieces of any size. update() gathers bytes into 64-byte
 * blocks and hands each full one to transform(), which folds it into the four state words; an
 * unfinished block waits in m_buffer. finish() sends the padding and the bit length through
 * update() as well, so it changes the state and must come once, after the last data.
 */
#include "codecs/ape/md5.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ape {
namespace {

constexpr std::array<int, 64> shifts = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// K[i] = floor(abs(sin(i + 1)) * 2^32), as the RFC defines them.
const std::array<std::uint32_t, 64>& sineTable()
{
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        return t;
    }();
    return table;
}

inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

} // namespace

Md5::Md5() : m_state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u} {}

void Md5::transform(const std::uint8_t* block)
{
    const auto& k = sineTable();
    std::uint32_t m[16];
    // Words are read low byte first whatever the machine's byte order; the top byte is widened so
    // that its shift cannot reach an int's sign bit.
    for (int i = 0; i < 16; ++i)
        m[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16
            | std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Four rounds of sixteen steps; each round has its own mixing function and word order.
    auto step = [&](std::uint32_t f, int i, int g) {
        const std::uint32_t next = b + rotl(a + f + k[i] + m[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    };
    for (int i = 0; i < 16; ++i)
        step((b & c) | (~b & d), i, i);
    for (int i = 16; i < 32; ++i)
        step((d & b) | (~d & c), i, (5 * i + 1) % 16);
    for (int i = 32; i < 48; ++i)
        step(b ^ c ^ d, i, (3 * i + 5) % 16);
    for (int i = 48; i < 64; ++i)
        step(c ^ (b | ~d), i, (7 * i) % 16);
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Md5::update(const std::uint8_t* data, std::size_t size)
{
    std::size_t used = m_length % 64;
    m_length += size;
    // With 60 bytes waiting and 10 new ones, 4 complete the block and 6 go to the buffer's start.
    // A piece too short to complete it returns early, before the last copy could overwrite the
    // waiting bytes.
    if (used) {
        std::size_t take = std::min<std::size_t>(64 - used, size);
        std::memcpy(m_buffer.data() + used, data, take);
        data += take;
        size -= take;
        if (used + take < 64)
            return;
        transform(m_buffer.data());
    }
    for (; size >= 64; data += 64, size -= 64)
        transform(data);
    std::memcpy(m_buffer.data(), data, size);
}

std::array<std::uint8_t, 16> Md5::finish()
{
    // Taken first, because update() counts the padding into m_length.
    std::uint64_t bits = m_length * 8;
    std::uint8_t pad[72] = {0x80};
    std::size_t used = m_length % 64;
    // 55 used bytes need 1 byte of padding before the length; 56 leave no room for it and need 64,
    // which with the length fills all 72 bytes of pad.
    std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    update(pad, padLength + 8);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(m_state[i] >> (8 * j));
    return digest;
}

} // namespace ape
