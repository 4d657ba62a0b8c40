// Lossless through FFmpeg's APE decoder (frame CRC check on, any error fatal): for every level and
// every width and channel count that decoder reads, edge lengths around the frame size, special
// frames (silent, identical or one-sided channels), extremes and a music-like clip give back exactly the PCM that was added, and FFmpeg
// reports the right rate, channels, bits and duration.

#include "codecs/ape/signals.h"
#include "codecs/ape/test_media.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace apetest {
namespace {

struct LengthCase {
    const char* name;
    Signal signal;
    // Length in blocks: frames × the level's frame length + extra.
    int frames;
    std::int64_t extra;
    bool music = false;
};

// What GoogleTest prints for a case, in place of the object's bytes.
void PrintTo(const LengthCase& lengthCase, std::ostream* out)
{
    *out << lengthCase.name;
}

const LengthCase lengthCases[] = {
    {"OneBlock", Signal::Tone, 0, 1},
    {"ShorterThanFrame", Signal::Tone, 0, 1000},
    {"ExactlyOneFrame", Signal::Tone, 1, 0},
    {"OneFramePlusOneBlock", Signal::Tone, 1, 1},
    {"Silence", Signal::Silence, 1, 1000},
    {"FullScaleNoise", Signal::FullScaleNoise, 0, 40000},
    {"Square", Signal::Square, 0, 40000},
    {"SameInAllChannels", Signal::SameInAllChannels, 0, 40000},
    {"FirstSilent", Signal::FirstSilent, 0, 40000},
    {"Music", Signal::Tone, 0, 0, true},
};

const PcmFormat formats[] = {
    {22050, 8, 1}, {44100, 8, 2}, {44100, 16, 1}, {44100, 16, 2}, {48000, 24, 1}, {96000, 24, 2},
};

const int levels[] = {1000, 2000, 3000, 4000, 5000};

std::int64_t blocksPerFrame(int level)
{
    return level == 5000 ? 1179648 : level == 4000 ? 294912 : 73728;
}

using RoundTripParam = std::tuple<PcmFormat, int, LengthCase>;

class RoundTrip : public testing::TestWithParam<RoundTripParam> {};

TEST_P(RoundTrip, FfmpegGivesBackThePcm)
{
    const auto& [format, level, lengthCase] = GetParam();
    const auto dir = testenv::makeTempDir("ape-roundtrip");
    const Bytes pcm = lengthCase.music
        ? makeMusicClip(format)
        : makeSignal(lengthCase.signal, format, lengthCase.frames * blocksPerFrame(level) + lengthCase.extra);
    const std::int64_t blocks = std::int64_t(pcm.size()) / format.blockAlign();
    ASSERT_GT(blocks, 0);

    const auto file = dir / "out.ape";
    compress(file, pcm, format, level);
    const Decoded decoded = decodeWithFfmpeg(file);

    EXPECT_EQ(decoded.rate, format.rate);
    EXPECT_EQ(decoded.channels, format.channels);
    EXPECT_EQ(decoded.bits, format.bits);
    EXPECT_EQ(decoded.durationSamples, blocks);
    ASSERT_EQ(decoded.pcm.size(), pcm.size());
    EXPECT_TRUE(decoded.pcm == pcm) << "decoded PCM differs";
}

std::string caseName(const testing::TestParamInfo<RoundTripParam>& info)
{
    const auto& [format, level, lengthCase] = info.param;
    return "s" + std::to_string(format.bits) + (format.channels == 1 ? "_mono_" : "_stereo_") + std::to_string(level)
        + "_" + lengthCase.name;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndFormat, RoundTrip,
                         testing::Combine(testing::ValuesIn(formats), testing::ValuesIn(levels),
                                          testing::ValuesIn(lengthCases)),
                         caseName);

} // namespace
} // namespace apetest
