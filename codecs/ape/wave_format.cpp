/*
 * Turns plain stream parameters into a packed PCM format record, and that record into the 44 bytes
 * that precede the samples in a WAV file. The header builder copies the derived rate and alignment
 * fields without recomputing them, so the record must be filled first.
 */
#include "codecs/ape/wave_format.h"

#include <cstring>

int FillWaveFormatEx(WAVEFORMATEX* pWaveFormatEx, int nFormatTag, int nSampleRate, int nBitsPerSample,
                     int nChannels)
{
    pWaveFormatEx->wFormatTag = static_cast<std::uint16_t>(nFormatTag);
    pWaveFormatEx->nChannels = static_cast<std::uint16_t>(nChannels);
    pWaveFormatEx->nSamplesPerSec = static_cast<std::uint32_t>(nSampleRate);
    pWaveFormatEx->wBitsPerSample = static_cast<std::uint16_t>(nBitsPerSample);
    pWaveFormatEx->cbSize = 0;
    pWaveFormatEx->nBlockAlign = static_cast<std::uint16_t>((nBitsPerSample / 8) * nChannels);
    pWaveFormatEx->nAvgBytesPerSec = pWaveFormatEx->nBlockAlign * pWaveFormatEx->nSamplesPerSec;
    return 0;
}

int FillWaveHeader(WAVE_HEADER* pWAVHeader, std::int64_t nAudioBytes, const WAVEFORMATEX* pWaveFormatEx,
                   std::int64_t nTerminatingBytes)
{
    std::memcpy(pWAVHeader->cRIFFHeader, "RIFF", 4);
    // 36 is the 44-byte header less the RIFF id and this size field, which the RIFF size does not
    // count.
    pWAVHeader->nRIFFBytes = static_cast<std::uint32_t>(nAudioBytes + 36 + nTerminatingBytes);
    std::memcpy(pWAVHeader->cDataTypeID, "WAVE", 4);
    std::memcpy(pWAVHeader->cFormatHeader, "fmt ", 4);
    pWAVHeader->nFormatBytes = 16;
    pWAVHeader->nFormatTag = pWaveFormatEx->wFormatTag;
    pWAVHeader->nChannels = pWaveFormatEx->nChannels;
    pWAVHeader->nSamplesPerSec = pWaveFormatEx->nSamplesPerSec;
    pWAVHeader->nAvgBytesPerSec = pWaveFormatEx->nAvgBytesPerSec;
    pWAVHeader->nBlockAlign = pWaveFormatEx->nBlockAlign;
    pWAVHeader->nBitsPerSample = pWaveFormatEx->wBitsPerSample;
    std::memcpy(pWAVHeader->cDataHeader, "data", 4);
    pWAVHeader->nDataBytes = nAudioBytes >= 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(nAudioBytes);
    return 0;
}
