// Alabast (ALAC) and Ambrine (AAC) as Wavory reaches them: ffmpeg decodes every sample of an ALAC
// file back, and an AAC file with the source's length, rate and audio at the chosen bit rate.

#include "plugin_fixture.h"

using namespace plugintest;

namespace {

class M4aPlugins : public PluginTest { };

// Lossless at both widths ALAC keeps, in one, two and six channels, at CD and studio rates, fed
// in blocks that split sample frames: ffmpeg decodes the very samples of the WAV.
TEST_F(M4aPlugins, AlacGivesBackEverySample)
{
    registerPlugin(kAlac);
    struct Case {
        const char* codec;
        int channels;
        int rate;
        const char* bits; // as the stream states them
        std::size_t blockSize;
    };
    const Case cases[] = {{"pcm_s16le", 1, 44100, "16", 1001}, {"pcm_s16le", 2, 44100, "16", 4096},
                          {"pcm_s16le", 6, 48000, "16", 1001}, {"pcm_s24le", 1, 48000, "24", 4096},
                          {"pcm_s24le", 2, 96000, "24", 1001}, {"pcm_s24le", 6, 44100, "24", 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " x" + std::to_string(c.channels) + " at " + std::to_string(c.rate));
        const fs::path wav = m_dir / (std::string(c.codec) + std::to_string(c.channels) + ".wav");
        makeDistinctChannels(wav, 1.3, c.rate, c.channels, c.codec);
        const auto samples = mp3check::wavData(wav);
        const fs::path m4a = fs::path(wav).replace_extension(".m4a");
        mp3check::feedEncoder(createEncoder(kAlac).get(), mp3check::readPcmStream(wav), m4a, c.blockSize);
        ASSERT_TRUE(fs::exists(m4a));
        EXPECT_EQ(mp3check::probe(m4a).codec, "alac");
        EXPECT_EQ(probeEntry(m4a, "stream=bits_per_raw_sample"), c.bits);
        EXPECT_TRUE(decodeRaw(m4a, c.codec) == std::string(samples.begin(), samples.end())) << "samples differ";
    }
    EXPECT_TRUE(m_messages.records().empty());
}

// The encoder's priming and the last frame's padding are in the edit list, to the sample: the
// stream lasts as many sample frames as went in (lengths that are no multiple of the 1024-sample
// frame nor of a millisecond), at the source's rate. ffmpeg skips the priming, so its audio is in
// step with the source; it keeps the padding of the last frame, which is silence.
TEST_F(M4aPlugins, AacDecodesWithTheSourcesLengthRateAndAudio)
{
    registerPlugin(kAac);
    struct Case {
        int rate;
        int channels;
        double seconds;
    };
    const Case cases[] = {{44100, 2, 1.30003}, {48000, 1, 0.77}, {22050, 2, 2.00007}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz x" + std::to_string(c.channels));
        const fs::path wav = m_dir / ("in" + std::to_string(c.rate) + ".wav");
        makeDistinctChannels(wav, c.seconds, c.rate, c.channels);
        const fs::path m4a = fs::path(wav).replace_extension(".m4a");
        mp3check::feedEncoder(createEncoder(kAac).get(), mp3check::readPcmStream(wav), m4a, 1001);
        const mp3check::Probe probe = mp3check::probe(m4a);
        EXPECT_EQ(probe.codec, "aac");
        EXPECT_EQ(probe.rate, c.rate);
        EXPECT_EQ(probe.channels, c.channels);
        const mp3check::Pcm source = mp3check::decode(wav);
        const mp3check::Pcm decoded = mp3check::decode(m4a);
        EXPECT_EQ(probeEntry(m4a, "stream=duration_ts"), std::to_string(source.frames()));
        EXPECT_GE(decoded.frames(), source.frames());
        EXPECT_LT(decoded.frames(), source.frames() + 1024);
        const mp3check::Match m = mp3check::compare(source, decoded, 2048);
        EXPECT_EQ(m.lag, 0);
        EXPECT_GT(m.snrDb, 15.0);
    }
    EXPECT_TRUE(m_messages.records().empty());
}

// On stereo noise the file's average rate follows the setting: 192 kbit/s without one and for a
// value not in the list (an odd one, and one past any list).
TEST_F(M4aPlugins, AacBitRateFollowsTheSetting)
{
    registerPlugin(kAac);
    const BitRateCase cases[] = {{std::nullopt, 192}, {64, 64}, {128, 128}, {320, 320}, {193, 192}, {0xFFFFFFFF, 192}};
    expectBitRates(kAac, stereoNoise(m_dir / "noise.wav"), m_dir / "noise.m4a", cases, "stream=bit_rate");
    EXPECT_TRUE(m_messages.records().empty());
}

} // namespace
