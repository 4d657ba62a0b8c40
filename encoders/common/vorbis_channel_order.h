#pragma once
// The channel order Ogg Vorbis and Ogg Opus (mapping family 1) prescribe for 1 to 8 channels,
// against the WAV order the PCM stream arrives in: entry i is the WAV channel that goes to
// position i. 5.1 arrives as FL FR FC LFE BL BR and leaves as FL FC FR BL BR LFE.

#include <array>
#include <span>

namespace encoders {

inline constexpr unsigned MaxVorbisChannels = 8;

// [any thread] For 1..MaxVorbisChannels channels; empty for any other count.
inline std::span<const unsigned> vorbisChannelOrder(unsigned channels)
{
    static constexpr std::array<std::array<unsigned, 8>, 8> orders{{
        {0},
        {0, 1},
        {0, 2, 1},
        {0, 1, 2, 3},
        {0, 2, 1, 3, 4},
        {0, 2, 1, 4, 5, 3},
        {0, 2, 1, 5, 6, 4, 3},
        {0, 2, 1, 6, 7, 4, 5, 3},
    }};
    if (channels == 0 || channels > MaxVorbisChannels)
        return {};
    return std::span(orders[channels - 1].data(), channels);
}

// The factor that brings a sample of bitsPerSample bits (pcm_frames.h scale) into -1..1.
inline float floatScale(unsigned bitsPerSample)
{
    return 1.0f / static_cast<float>(1ull << (bitsPerSample - 1));
}

} // namespace encoders
