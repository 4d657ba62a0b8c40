// Flaxen (FLAC) as Wavory reaches it: registered, created through CoCreateInstance, fed as the
// encode worker feeds it; its files decoded by the ffmpeg tool must give back every sample.

#include "plugin_fixture.h"

#include <fstream>

using namespace plugintest;
using mp3check::PcmStream;

namespace {

// The STREAMINFO MD5 (bytes 18-33 of the block that follows "fLaC" and its 4-byte header), hex.
std::string streamInfoMd5(const fs::path& flac)
{
    const std::vector<std::uint8_t> bytes = mp3check::readFile(flac);
    if (bytes.size() < 42 || std::string(bytes.begin(), bytes.begin() + 4) != "fLaC")
        return "not a FLAC file";
    std::string hex;
    for (std::size_t i = 26; i < 42; ++i) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The MD5 of a WAV's samples as FLAC defines it (signed, little-endian), from the ffmpeg tool.
std::string samplesMd5(const fs::path& wav, const std::string& signedCodec)
{
    const auto r = mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(wav.string()) + " -c:a " +
                                 signedCodec + " -f md5 -");
    return r.output.substr(r.output.find('=') + 1, 32);
}

class Flaxen : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        registerPlugin(kFlac);
    }
    fs::path encode(const fs::path& wav, std::size_t blockSize = 2048)
    {
        const fs::path flac = fs::path(wav).replace_extension(".flac");
        mp3check::feedEncoder(createEncoder(kFlac).get(), mp3check::readPcmStream(wav), flac, blockSize);
        return flac;
    }
};

// Lossless at every width and channel count it keeps, at the fastest, default and smallest level,
// in blocks that split sample frames: ffmpeg decodes the very samples of the WAV, and the
// STREAMINFO MD5 is theirs.
TEST_F(Flaxen, EverySampleComesBackAtEveryWidthChannelCountAndLevel)
{
    struct Case {
        const char* codec;
        const char* signedCodec; // FLAC's MD5 is over signed samples
        int channels;
        DWORD level;
        std::size_t blockSize;
    };
    const Case cases[] = {{"pcm_u8", "pcm_s8", 1, 0, 2048},       {"pcm_s16le", "pcm_s16le", 2, 5, 1001},
                          {"pcm_s24le", "pcm_s24le", 6, 8, 2048}, {"pcm_u8", "pcm_s8", 6, 8, 1001},
                          {"pcm_s16le", "pcm_s16le", 6, 0, 2048}, {"pcm_s24le", "pcm_s24le", 2, 0, 1001},
                          {"pcm_s16le", "pcm_s16le", 1, 8, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " x" + std::to_string(c.channels) + " level " + std::to_string(c.level));
        const fs::path wav = m_dir / (std::string(c.codec) + std::to_string(c.channels) + ".wav");
        makeDistinctChannels(wav, 1.3, 44100, c.channels, c.codec);
        const auto samples = mp3check::wavData(wav);
        setSetting(kFlac, c.level);
        const fs::path flac = encode(wav, c.blockSize);
        ASSERT_TRUE(fs::exists(flac));
        EXPECT_TRUE(decodeRaw(flac, c.codec) == std::string(samples.begin(), samples.end())) << "samples differ";
        EXPECT_EQ(streamInfoMd5(flac), samplesMd5(wav, c.signedCodec));
    }
    EXPECT_TRUE(m_messages.records().empty());
}

// No setting means level 5; a value outside 0-8 reads as 5 too.
TEST_F(Flaxen, LevelDefaultsToFive)
{
    const fs::path wav = m_dir / "in.wav";
    mp3check::makeWav(wav, 2.0, 44100, 2);
    setSetting(kFlac, 5);
    const auto five = mp3check::readFile(encode(wav));
    RegDeleteTreeW(HKEY_CURRENT_USER, kFlac.settingsKey);
    EXPECT_EQ(mp3check::readFile(encode(wav)), five) << "no setting";
    setSetting(kFlac, 9);
    EXPECT_EQ(mp3check::readFile(encode(wav)), five) << "level 9";
    setSetting(kFlac, 0);
    EXPECT_GT(mp3check::readFile(encode(wav)).size(), five.size()) << "level 0";
}

// 32-bit samples keep their upper 24 bits: the widest FLAC the FFmpeg we ship decodes.
TEST_F(Flaxen, ThirtyTwoBitSamplesKeepTheirUpper24Bits)
{
    const fs::path wav = m_dir / "s32.wav";
    makeDistinctChannels(wav, 1.0, 48000, 2, "pcm_s32le");
    mp3check::convertWav(wav, m_dir / "s24.wav", "pcm_s24le");
    const auto expected = mp3check::wavData(m_dir / "s24.wav");
    const fs::path flac = encode(wav);
    EXPECT_EQ(probeEntry(flac, "stream=bits_per_raw_sample"), "24");
    EXPECT_TRUE(decodeRaw(flac, "pcm_s24le") == std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(m_messages.records().empty());
}

} // namespace
