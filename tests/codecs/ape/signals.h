#pragma once
// Test signals as raw PCM in any of the widths APE stores, generated deterministically.

#include "codecs/ape/test_media.h"

#include <cstdint>
#include <string>

namespace apetest {

enum class Signal {
    Tone,       // a quiet chord with a little noise
    Silence,
    FullScaleNoise,
    Square,     // full-scale square wave, from the lowest to the highest value
    SameInAllChannels,  // a loud tone, identical in every channel
    FirstSilent,        // a tone in every channel but the first, which is silent
};

std::string signalName(Signal signal);

// `blocks` blocks of the signal in the given format (8-bit unsigned, wider signed little-endian).
Bytes makeSignal(Signal signal, const PcmFormat& format, std::int64_t blocks, std::uint32_t seed = 1);

// A few seconds of music-like audio (a chord progression with attacks, vibrato and a noise
// percussion track) made by the ffmpeg tool, converted to the format. Made once per test run.
Bytes makeMusicClip(const PcmFormat& format);

} // namespace apetest
