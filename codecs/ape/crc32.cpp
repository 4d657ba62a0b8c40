/*
 * Computes a CRC-32 with tables built at compile time, eight bytes per step and the last few
 * singly.
 */
#include "codecs/ape/crc32.h"

#include <array>

namespace ape {
namespace {

// Eight tables so that the loop consumes eight bytes per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeTables()
{
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    // Table s holds the effect of a byte followed by s zero bytes, so each table advances the
    // previous one by one byte.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr CrcTables tables = makeTables();

} // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc)
{
    // Undoes the inversion of an earlier result, so data can be processed in pieces by passing
    // that result in.
    crc = ~crc;
    while (size >= 8) {
        std::uint32_t lo = crc ^ (data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24);
        std::uint32_t hi = data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t(data[7]) << 24;
        // The first byte has seven more after it and uses table 7; the last uses table 0.
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF]
            ^ tables[4][lo >> 24] ^ tables[3][hi & 0xFF] ^ tables[2][(hi >> 8) & 0xFF]
            ^ tables[1][(hi >> 16) & 0xFF] ^ tables[0][hi >> 24];
        data += 8;
        size -= 8;
    }
    while (size--)
        crc = (crc >> 8) ^ tables[0][(crc ^ *data++) & 0xFF];
    return ~crc;
}

} // namespace ape
