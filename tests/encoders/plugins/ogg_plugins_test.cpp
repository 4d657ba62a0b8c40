// Opaline (Opus) and Vesper (Ogg Vorbis) as Wavory reaches them: the ffmpeg tool decodes their
// files at the expected rate and channel count, with the source's length and audio, and the
// chosen bit rate or quality shows in the file.

#include "plugin_fixture.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <optional>
#include <set>

using namespace plugintest;

namespace {

struct Source {
    int rate;
    int channels;
    const char* codec;
};
// Rates the encoders resample or keep, widths they read, and surround channels they reorder.
const Source kSources[] = {{44100, 2, "pcm_s16le"}, {48000, 1, "pcm_u8"},    {22050, 6, "pcm_s24le"},
                           {96000, 2, "pcm_s32le"}, {44100, 8, "pcm_s16le"}, {32000, 3, "pcm_s16le"}};

// Encodes each source through plugin and checks what ffmpeg makes of the file.
void checkSources(PluginTest& test, const Plugin& plugin, const fs::path& dir, const std::string& codecName,
                  bool at48k, double minSnrDb)
{
    for (const Source& s : kSources) {
        SCOPED_TRACE(std::to_string(s.rate) + " Hz x" + std::to_string(s.channels) + " " + s.codec);
        const fs::path wav = dir / ("in" + std::to_string(s.rate) + "x" + std::to_string(s.channels) + ".wav");
        makeDistinctChannels(wav, 1.0, s.rate, s.channels, s.codec);
        const fs::path out = fs::path(wav).replace_extension(std::u16string(plugin.extension));
        // Odd blocks split sample frames, and the last partial block must be encoded.
        mp3check::feedEncoder(createEncoder(plugin).get(), mp3check::readPcmStream(wav), out, 1001);

        const mp3check::Probe probe = mp3check::probe(out);
        EXPECT_EQ(probe.codec, codecName);
        EXPECT_EQ(probe.rate, at48k ? 48000 : s.rate);
        EXPECT_EQ(probe.channels, s.channels);
        const mp3check::Pcm source = mp3check::decode(wav);
        const mp3check::Pcm decoded = decodeAt(out, s.rate);
        // Within one codec frame (20 ms of Opus; a Vorbis long block is shorter).
        EXPECT_NEAR(double(decoded.frames()), double(source.frames()), 0.02 * s.rate);
        // Every channel in its place: ffmpeg maps the stream back to the WAV order. A channel put
        // elsewhere turns its whole signal into noise (an SNR near -3 dB); surround Opus at
        // 128 kbit/s for all channels reaches about 7 dB.
        const mp3check::Match m = mp3check::compare(source, decoded, 200);
        EXPECT_LE(std::abs(m.lag), 2);
        EXPECT_GT(m.snrDb, minSnrDb);
    }
}

class OggPlugins : public PluginTest {};

TEST_F(OggPlugins, OpusDecodesAt48kHzWithTheSourcesChannelsLengthAndAudio)
{
    registerPlugin(kOpus);
    checkSources(*this, kOpus, m_dir, "opus", true, 5.0);
    EXPECT_TRUE(m_messages.records().empty());
}

TEST_F(OggPlugins, VorbisDecodesAtTheSourceRateWithItsChannelsLengthAndAudio)
{
    registerPlugin(kVorbis);
    checkSources(*this, kVorbis, m_dir, "vorbis", false, 10.0);
    EXPECT_TRUE(m_messages.records().empty());
}

// Each file its own stream serial, read back by mutagen: every encode here starts from the state
// rand() has in a fresh process, as each run of the converter does, so serials drawn from it would
// repeat from run to run.
TEST_F(OggPlugins, EachOpusFileGetsItsOwnSerialNumber)
{
    registerPlugin(kOpus);
    const fs::path wav = m_dir / "short.wav";
    makeDistinctChannels(wav, 0.1, 48000, 2, "pcm_s16le");
    const mp3check::PcmStream pcm = mp3check::readPcmStream(wav);
    std::set<std::string> serials;
    for (int i = 0; i < 4; ++i) {
        const fs::path out = m_dir / ("serial" + std::to_string(i) + ".opus");
        std::srand(1);
        mp3check::feedEncoder(createEncoder(kOpus).get(), pcm, out);
        const mp3check::CommandResult read = mp3check::run(
            "/usr/bin/python3 -c 'import sys, mutagen.oggopus as o; print(o.OggOpus(sys.argv[1]).info.serial)' "
            + testenv::shellQuote(out.string()));
        ASSERT_EQ(read.status, 0) << read.output;
        serials.insert(read.output);
    }
    EXPECT_EQ(serials.size(), 4u);
}

// Stereo noise (two independent channels: free VBR spends less on a mono signal) keeps a
// variable bit rate near its target: the file's average rate follows the setting (128 kbit/s
// without one, and for a value not in the list).
TEST_F(OggPlugins, OpusBitRateFollowsTheSetting)
{
    registerPlugin(kOpus);
    const BitRateCase cases[] = {{std::nullopt, 128}, {64, 64}, {96, 96}, {160, 160}, {256, 256}, {100, 128}};
    expectBitRates(kOpus, stereoNoise(m_dir / "noise.wav"), m_dir / "noise.opus", cases, "format=bit_rate");
}

// At the same setting a file is the size the reference tool makes, within 1 %: pink noise under
// two tones, the kind of music where the library's constrained VBR spends more than 1 % extra.
TEST_F(OggPlugins, FilesAreTheSizeTheReferenceToolsMakeAtTheSameSetting)
{
    const fs::path wav = m_dir / "music.wav";
    ASSERT_EQ(mp3check::run("ffmpeg -nostdin -loglevel error -y -filter_complex "
                            "'anoisesrc=c=pink:a=0.2:d=10:seed=1:r=44100[n1];"
                            "anoisesrc=c=pink:a=0.2:d=10:seed=2:r=44100[n2];"
                            "aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=10[t];"
                            "[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]' -map '[out]' "
                            "-c:a pcm_s16le "
                            + testenv::shellQuote(wav.string()))
                  .status,
              0);
    const mp3check::PcmStream pcm = mp3check::readPcmStream(wav);
    struct Case {
        const Plugin& plugin;
        const char* tool;
    };
    const Case cases[] = {{kOpus, "opusenc --quiet --bitrate 128 {in} {out}"},
                          {kVorbis, "oggenc -Q -q 5 -o {out} {in}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        registerPlugin(c.plugin);
        const fs::path ours = fs::path(m_dir / "ours").replace_extension(std::u16string(c.plugin.extension));
        const fs::path theirs = fs::path(m_dir / "theirs").replace_extension(std::u16string(c.plugin.extension));
        mp3check::feedEncoder(createEncoder(c.plugin).get(), pcm, ours);
        std::string command = c.tool;
        command.replace(command.find("{in}"), 4, testenv::shellQuote(wav.string()));
        command.replace(command.find("{out}"), 5, testenv::shellQuote(theirs.string()));
        ASSERT_EQ(mp3check::run(command).status, 0);
        const double ratio = double(fs::file_size(ours)) / double(fs::file_size(theirs));
        EXPECT_NEAR(ratio, 1.0, 0.01);
    }
}

// The identification header's nominal bit rate is the one libvorbisenc gives the chosen quality
// (5 without a setting, and for a value not in the list).
TEST_F(OggPlugins, VorbisQualityShowsAsTheNominalBitRate)
{
    registerPlugin(kVorbis);
    const fs::path wav = m_dir / "in.wav";
    mp3check::makeWav(wav, 1.0, 44100, 2);
    const mp3check::PcmStream pcm = mp3check::readPcmStream(wav);
    auto nominal = [](int quality) {
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 2, 44100, static_cast<float>(quality) / 10.0f);
        const long rate = info.bitrate_nominal;
        vorbis_info_clear(&info);
        return std::to_string(rate);
    };
    struct Case {
        std::optional<DWORD> setting;
        int quality;
    };
    const Case cases[] = {{std::nullopt, 5}, {static_cast<DWORD>(-1), -1}, {0, 0}, {10, 10}, {11, 5}};
    std::set<std::string> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? std::to_string(*c.setting) : "no setting");
        if (c.setting)
            setSetting(kVorbis, *c.setting);
        const fs::path out = m_dir / "out.ogg";
        mp3check::feedEncoder(createEncoder(kVorbis).get(), pcm, out);
        EXPECT_EQ(probeEntry(out, "stream=bit_rate"), nominal(c.quality));
        distinct.insert(probeEntry(out, "stream=bit_rate"));
    }
    EXPECT_EQ(distinct.size(), 4u);
}

} // namespace
