#pragma once
// What each plug-in's codec encodes faithfully, in one table: the sample rates, channel counts and
// sample widths it takes. A plug-in checks the format Init announced against its row before it
// creates anything and refuses the rest with a reason that names the limit
// ("Opus takes 100 Hz to 768 kHz; this file is 1 Hz").

#include <cstdint>
#include <string>

namespace encoders {

struct FormatLimits {
    const char16_t* codec;         // the name the reason starts with
    std::uint32_t minRate;         // hertz
    std::uint32_t maxRate;         // hertz; 0: no upper limit
    std::uint32_t maxChannels;     // from 1
    std::uint32_t refusedChannels; // one count inside the range the codec cannot give back; 0: none
    bool anyWidth;                 // 1 to 32 bits (stored in whole bytes); else 8, 16, 24 or 32 only
};

// MP3: libmp3lame cannot stretch an input below the lowest MPEG rate (it overruns its buffers) and
// resamples any faster one that its int holds; more than two channels are averaged into one.
inline constexpr FormatLimits kMp3Limits{u"MP3", 8000, 2147483647, 65535, 0, true};
// APE: the compressor's own checks; seven channels do not come back intact from APE decoders.
inline constexpr FormatLimits kApeLimits{u"APE", 1, 0, 32, 7, false};
// FLAC: the format's limits (FLAC__MAX_SAMPLE_RATE, FLAC__MAX_CHANNELS).
inline constexpr FormatLimits kFlacLimits{u"FLAC", 1, 1048575, 8, 0, false};
// Opus: libopusenc 0.2.1 aborts the process draining a stream below about 90 Hz; its own tool takes
// 100 Hz to 768 kHz. Up to 8 channels have a defined order (mapping family 1).
inline constexpr FormatLimits kOpusLimits{u"Opus", 100, 768000, 8, 0, false};
// Vorbis: libvorbisenc has modes up to 200 kHz only; below 8 kHz its smallest block is so long in
// time that decoders give back far more audio than went in. Up to 8 channels have a defined order.
inline constexpr FormatLimits kVorbisLimits{u"Vorbis", 8000, 200000, 8, 0, false};
// ALAC: libavcodec's encoder takes 1 to 8 channels; 1 kHz to 384 kHz spans the rates ALAC
// decoders are known to play.
inline constexpr FormatLimits kAlacLimits{u"ALAC", 1000, 384000, 8, 0, false};
// AAC: libavcodec's encoder takes the MPEG-4 rates from 7.35 to 96 kHz and up to 8 channels.
inline constexpr FormatLimits kAacLimits{u"AAC", 7350, 96000, 8, 0, false};

// [any thread] Why limits refuse the format (one line), or empty when they take it.
std::u16string formatRefusal(const FormatLimits& limits, long rate, long bitsPerSample, long channels);

} // namespace encoders
