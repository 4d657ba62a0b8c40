#pragma once
// The PCM format description and the canonical 44-byte WAV header, as the compressor's callers
// fill them. Both are packed exactly as they appear in a WAV file.

#include <cstdint>

#pragma pack(push, 1)
struct WAVEFORMATEX {
    std::uint16_t wFormatTag;
    std::uint16_t nChannels;
    std::uint32_t nSamplesPerSec;
    std::uint32_t nAvgBytesPerSec;
    std::uint16_t nBlockAlign;
    std::uint16_t wBitsPerSample;
    std::uint16_t cbSize;
};

struct WAVE_HEADER {
    char cRIFFHeader[4];
    std::uint32_t nRIFFBytes;
    char cDataTypeID[4];
    char cFormatHeader[4];
    std::uint32_t nFormatBytes;
    std::uint16_t nFormatTag;
    std::uint16_t nChannels;
    std::uint32_t nSamplesPerSec;
    std::uint32_t nAvgBytesPerSec;
    std::uint16_t nBlockAlign;
    std::uint16_t nBitsPerSample;
    char cDataHeader[4];
    std::uint32_t nDataBytes;
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVE_HEADER) == 44);

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// Fills every field from the values as given (no validation): block align is bits / 8 x channels
// computed in 16 bits, average bytes per second block align x rate, cbSize 0. Returns 0.
int FillWaveFormatEx(WAVEFORMATEX* pWaveFormatEx, int nFormatTag, int nSampleRate, int nBitsPerSample,
                     int nChannels);

// Builds the canonical header of a PCM WAV file holding nAudioBytes of audio followed by
// nTerminatingBytes of trailer. A data size of 4 GiB or more is stored as 0xFFFFFFFF. Returns 0.
int FillWaveHeader(WAVE_HEADER* pWAVHeader, std::int64_t nAudioBytes, const WAVEFORMATEX* pWaveFormatEx,
                   std::int64_t nTerminatingBytes = 0);
