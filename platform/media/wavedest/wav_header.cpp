/*
 * Turns a wave format and a sample byte count into a complete WAV header.
 */
#include "platform/media/wavedest/wav_header.h"

#include "platform/base/wav_header.h"

namespace media {

std::array<BYTE, kWavHeaderSize> makeWavHeader(const WAVEFORMATEX& wfx, std::uint32_t dataBytes)
{
    // The byte rate is recomputed, so 44100 Hz with 4-byte frames gives 176400 whatever
    // nAvgBytesPerSec holds.
    return base::wavHeader({WAVE_FORMAT_PCM, wfx.nChannels, wfx.nSamplesPerSec,
                            std::uint32_t(wfx.nSamplesPerSec * wfx.nBlockAlign), wfx.nBlockAlign, wfx.wBitsPerSample},
                           36u + dataBytes, dataBytes);
}

} // namespace media
