/*
 * Fills the two packed WAV records from plain numbers. FillWaveFormatEx derives the block size and
 * byte rate, and FillWaveHeader turns such a description into the header's file bytes, without
 * using cbSize.
 */
#include "codecs/ape/wave_format.h"

#include "platform/base/wav_header.h"

#include <cstring>

int FillWaveFormatEx(WAVEFORMATEX* pWaveFormatEx, int nFormatTag, int nSampleRate, int nBitsPerSample, int nChannels)
{
    pWaveFormatEx->wFormatTag = static_cast<std::uint16_t>(nFormatTag);
    pWaveFormatEx->nChannels = static_cast<std::uint16_t>(nChannels);
    pWaveFormatEx->nSamplesPerSec = static_cast<std::uint32_t>(nSampleRate);
    pWaveFormatEx->wBitsPerSample = static_cast<std::uint16_t>(nBitsPerSample);
    pWaveFormatEx->cbSize = 0;
    // Must be set before the byte rate, which is computed from it: 16-bit stereo at 44100 Hz gives
    // 4, then 176400.
    pWaveFormatEx->nBlockAlign = static_cast<std::uint16_t>((nBitsPerSample / 8) * nChannels);
    pWaveFormatEx->nAvgBytesPerSec = pWaveFormatEx->nBlockAlign * pWaveFormatEx->nSamplesPerSec;
    return 0;
}

int FillWaveHeader(WAVE_HEADER* pWAVHeader, std::int64_t nAudioBytes, const WAVEFORMATEX* pWaveFormatEx,
                   std::int64_t nTerminatingBytes)
{
    const WAVEFORMATEX& f = *pWaveFormatEx;
    // The RIFF size leaves out the first 8 of the 44 header bytes, hence 36: 1000 audio bytes and
    // a 10-byte trailer give 1046.
    const auto header =
        base::wavHeader({f.wFormatTag, f.nChannels, f.nSamplesPerSec, f.nAvgBytesPerSec, f.nBlockAlign,
                         f.wBitsPerSample},
                        static_cast<std::uint32_t>(nAudioBytes + 36 + nTerminatingBytes),
                        nAudioBytes >= 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(nAudioBytes));
    // The record is the header's bytes as they lie in the file.
    static_assert(sizeof(WAVE_HEADER) == header.size());
    std::memcpy(pWAVHeader, header.data(), header.size());
    return 0;
}
