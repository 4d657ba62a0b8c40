/*
 * Fills in the WAV header field by field through byte-wise writers, so the result is little-endian
 * whatever the host's byte order or struct packing.
 */
#include "platform/media/wavedest/wav_header.h"

#include <cstring>

namespace media {
namespace {

void put16(BYTE* p, std::uint16_t v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

void put32(BYTE* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

std::array<BYTE, kWavHeaderSize> makeWavHeader(const WAVEFORMATEX& wfx, std::uint32_t dataBytes)
{
    std::array<BYTE, kWavHeaderSize> h{};
    BYTE* p = h.data();
    std::memcpy(p, "RIFF", 4);
    // 36 is the 44-byte header less the 8 bytes of tag and size: 1000 data bytes give 1036. Above
    // kMaxWavDataBytes the sum would wrap.
    put32(p + 4, 36u + dataBytes);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    put32(p + 16, 16);
    put16(p + 20, WAVE_FORMAT_PCM);
    put16(p + 22, wfx.nChannels);
    put32(p + 24, wfx.nSamplesPerSec);
    put32(p + 28, wfx.nSamplesPerSec * wfx.nBlockAlign);
    put16(p + 32, wfx.nBlockAlign);
    put16(p + 34, wfx.wBitsPerSample);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

} // namespace media
