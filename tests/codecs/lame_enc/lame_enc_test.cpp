// liblame_enc.so on its own: real libmp3lame, output checked frame by frame and decoded by ffmpeg.

#include "codecs/lame_enc/lame_enc.h"
#include "codecs/lame_enc/mp3_check.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace mp3check;

namespace {

// The record as the MP3 plug-in fills it.
BE_CONFIG pluginConfig(int rate, int channels, int kbps)
{
    BE_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.dwConfig = BE_CONFIG_LAME;
    c.format.LHV1.dwStructVersion = 1;
    c.format.LHV1.dwStructSize = CURRENT_STRUCT_SIZE;
    c.format.LHV1.dwSampleRate = static_cast<uint32_t>(rate);
    c.format.LHV1.nMode = channels == 2 ? BE_MP3_MODE_JSTEREO : BE_MP3_MODE_MONO;
    c.format.LHV1.dwBitrate = static_cast<uint32_t>(kbps);
    c.format.LHV1.nPreset = LQP_HIGH_QUALITY;
    c.format.LHV1.dwMpegVersion = MPEG1;
    c.format.LHV1.bOriginal = 1;
    c.format.LHV1.bWriteVBRHeader = 1;
    c.format.LHV1.bNoRes = 1;
    return c;
}

// The record's VBR fields set (the minimum stays dwBitrate), reservoir on.
void variable(BE_CONFIG& c, int32_t method, int32_t quality)
{
    c.format.LHV1.bEnableVBR = 1;
    c.format.LHV1.nVbrMethod = method;
    c.format.LHV1.nVBRQuality = quality;
    c.format.LHV1.bNoRes = 0;
}

// Kilobits per second over the audio frames (the header frame left out).
double averageKbps(const std::vector<Frame>& frames)
{
    double bytes = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        bytes += double(frames[i].size);
    return bytes * 8 / (double(frames.size() - 1) * 1152 / 44100) / 1000;
}

std::vector<int16_t> samplesOf(const std::filesystem::path& wav)
{
    std::vector<uint8_t> bytes = wavData(wav);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

void writeBytes(std::ofstream& out, const std::vector<uint8_t>& buffer, uint32_t size)
{
    out.write(reinterpret_cast<const char*>(buffer.data()), size);
}

// One whole stream through the entry points, in chunks of the reported size (the last one
// shorter), written to out. Returns the chunk size beInitStream reported.
uint32_t encodeFile(BE_CONFIG config, const std::vector<int16_t>& pcm, const std::filesystem::path& out,
                    bool writeHeader = true)
{
    uint32_t chunk = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    EXPECT_EQ(beInitStream(&config, &chunk, &bufferSize, &stream), BE_ERR_SUCCESSFUL);
    EXPECT_NE(stream, 0u);
    std::vector<uint8_t> buffer(bufferSize);
    std::ofstream file(out, std::ios::binary);
    for (std::size_t at = 0; at < pcm.size(); at += chunk) {
        uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(chunk, pcm.size() - at));
        uint32_t produced = 0;
        EXPECT_EQ(beEncodeChunk(stream, n, &pcm[at], buffer.data(), &produced), BE_ERR_SUCCESSFUL);
        EXPECT_LE(produced, bufferSize);
        writeBytes(file, buffer, produced);
    }
    uint32_t produced = 0;
    EXPECT_EQ(beDeinitStream(stream, buffer.data(), &produced), BE_ERR_SUCCESSFUL);
    writeBytes(file, buffer, produced);
    EXPECT_EQ(beCloseStream(stream), BE_ERR_SUCCESSFUL);
    file.close();
    if (writeHeader) {
        EXPECT_EQ(beWriteVBRHeader(out.c_str()), BE_ERR_SUCCESSFUL);
    }
    return chunk;
}

class LameEnc : public ::testing::Test {
protected:
    std::filesystem::path m_dir = testenv::makeTempDir("lame_enc");
};

struct FormatCase {
    int rate;
    int channels;
    int kbps;
    int expectedMode;
    uint32_t expectedChunk;
};

} // namespace

// Each case: the frames carry exactly what the record asked for, and ffmpeg decodes the file back
// to the source. SNR threshold: this two-tone clip measures about 26 dB at 64 and 128 kbit/s and
// more at 256, while a wrong sample layout, swapped channels or a lost chunk (which shifts all that
// follows) measure 0 dB or below; 15 dB lies between with room on both sides.
TEST_F(LameEnc, EncodesWhatTheRecordAsksFor)
{
    const FormatCase cases[] = {
        {44100, 2, 64, BE_MP3_MODE_JSTEREO, 2304},  {44100, 2, 128, BE_MP3_MODE_JSTEREO, 2304},
        {44100, 2, 256, BE_MP3_MODE_JSTEREO, 2304}, {44100, 1, 64, BE_MP3_MODE_MONO, 1152},
        {48000, 2, 128, BE_MP3_MODE_JSTEREO, 2304}, {32000, 1, 96, BE_MP3_MODE_MONO, 1152},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch, " + std::to_string(c.kbps)
                     + " kbit/s");
        auto wav = m_dir / "in.wav";
        auto mp3 = m_dir / "out.mp3";
        makeWav(wav, 3.0, c.rate, c.channels);
        uint32_t chunk = encodeFile(pluginConfig(c.rate, c.channels, c.kbps), samplesOf(wav), mp3);
        EXPECT_EQ(chunk, c.expectedChunk);

        std::vector<Frame> frames = parseFrames(readFile(mp3));
        ASSERT_GT(frames.size(), 80u);
        EXPECT_TRUE(frames.front().infoTag) << "the reserved header frame was not filled";
        for (const Frame& f : frames) {
            ASSERT_EQ(f.version, 1) << "frame at " << f.offset;
            ASSERT_EQ(f.bitrate, c.kbps) << "frame at " << f.offset;
            ASSERT_EQ(f.sampleRate, c.rate) << "frame at " << f.offset;
            ASSERT_EQ(f.mode, c.expectedMode) << "frame at " << f.offset;
            ASSERT_TRUE(f.original) << "frame at " << f.offset;
            ASSERT_FALSE(f.crc || f.privateBit || f.copyright) << "frame at " << f.offset;
            ASSERT_EQ(f.mainDataBegin, 0) << "bit reservoir used in frame at " << f.offset;
        }

        Pcm source = decode(wav);
        Pcm decoded = decode(mp3);
        EXPECT_EQ(decoded.rate, c.rate);
        EXPECT_EQ(decoded.channels, c.channels);
        // The filled header frame tells the decoder the encoder delay and padding.
        EXPECT_EQ(decoded.frames(), source.frames());
        Match m = compare(source, decoded);
        EXPECT_EQ(m.lag, 0);
        EXPECT_GT(m.snrDb, 15.0);
    }
}

// Fields left at their defaults by the plug-in still reach the stream when set.
TEST_F(LameEnc, OptionalFieldsReachTheFrames)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 2.0, 44100, 2);
    std::vector<int16_t> pcm = samplesOf(wav);

    BE_CONFIG flags = pluginConfig(44100, 2, 128);
    flags.format.LHV1.bOriginal = 0;
    flags.format.LHV1.bCRC = 1;
    flags.format.LHV1.bPrivate = 1;
    flags.format.LHV1.bCopyright = 1;
    flags.format.LHV1.nMode = BE_MP3_MODE_STEREO;
    encodeFile(flags, pcm, m_dir / "flags.mp3");
    for (const Frame& f : parseFrames(readFile(m_dir / "flags.mp3"))) {
        ASSERT_FALSE(f.original);
        ASSERT_TRUE(f.crc && f.privateBit && f.copyright);
        ASSERT_EQ(f.mode, BE_MP3_MODE_STEREO);
    }

    // With the reservoir allowed, frames do borrow from it: the no-reservoir check above can fail.
    BE_CONFIG reservoir = pluginConfig(44100, 2, 128);
    reservoir.format.LHV1.bNoRes = 0;
    encodeFile(reservoir, pcm, m_dir / "reservoir.mp3");
    std::vector<Frame> frames = parseFrames(readFile(m_dir / "reservoir.mp3"));
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.mainDataBegin > 0; }));

    // The encoder may pick its own rate when MPEG-1 is not asked for: 64 kbit/s stereo drops to a
    // lower-rate MPEG-2 stream, which the MPEG-1 request above prevents.
    BE_CONFIG free = pluginConfig(44100, 2, 64);
    free.format.LHV1.dwMpegVersion = 0;
    encodeFile(free, pcm, m_dir / "free.mp3");
    EXPECT_NE(parseFrames(readFile(m_dir / "free.mp3")).front().version, 1);
}

// The VBR fields count as the record defines them: only with bEnableVBR; dwBitrate is then the
// lowest rate, dwMaxBitrate the highest, dwVbrAbr_bps the average an ABR stream aims at. Each
// variable stream has its Xing header (the LAME tag with it) and decodes to the source's length.
TEST_F(LameEnc, VariableFieldsCountAsTheRecordDefinesThem)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 4.0, 44100, 2);
    const std::vector<int16_t> pcm = samplesOf(wav);
    struct Case {
        const char* what;
        void (*change)(BE_CONFIG&);
        bool constant;
        int lowest, highest; // kbit/s every audio frame stays within
        double averageFrom, averageTo;
    };
    const Case cases[] = {
        {"VBR fields without bEnableVBR",
         [](BE_CONFIG& c) {
             c.format.LHV1.nVBRQuality = 0;
             c.format.LHV1.nVbrMethod = VBR_METHOD_ABR;
             c.format.LHV1.dwVbrAbr_bps = 256000;
             c.format.LHV1.dwMaxBitrate = 320;
         },
         true, 128, 128, 127, 129},
        {"VBR, no limits",
         [](BE_CONFIG& c) {
             variable(c, VBR_METHOD_NEW, 2);
             c.format.LHV1.dwBitrate = 0;
         },
         false, 32, 320, 40, 320},
        {"VBR at most 96",
         [](BE_CONFIG& c) {
             variable(c, VBR_METHOD_NEW, 0);
             c.format.LHV1.dwBitrate = 0;
             c.format.LHV1.dwMaxBitrate = 96;
         },
         false, 32, 96, 32, 96},
        {"VBR at least 160",
         [](BE_CONFIG& c) {
             variable(c, VBR_METHOD_NEW, 9);
             c.format.LHV1.dwBitrate = 160;
         },
         false, 160, 320, 160, 320},
        {"ABR 96",
         [](BE_CONFIG& c) {
             variable(c, VBR_METHOD_ABR, 2);
             c.format.LHV1.dwBitrate = 0;
             c.format.LHV1.dwVbrAbr_bps = 96000;
         },
         false, 32, 320, 86, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BE_CONFIG config = pluginConfig(44100, 2, 128);
        c.change(config);
        const auto mp3 = m_dir / "vbr.mp3";
        encodeFile(config, pcm, mp3);
        const std::vector<uint8_t> file = readFile(mp3);
        const std::vector<Frame> frames = parseFrames(file);
        ASSERT_GT(frames.size(), 100u);
        const std::string header(file.begin() + long(frames[0].offset),
                                 file.begin() + long(frames[0].offset + frames[0].size));
        EXPECT_NE(header.find(c.constant ? "Info" : "Xing"), std::string::npos);
        EXPECT_NE(header.find("LAME"), std::string::npos);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            ASSERT_GE(frames[i].bitrate, c.lowest) << "frame " << i;
            ASSERT_LE(frames[i].bitrate, c.highest) << "frame " << i;
        }
        const double kbps = averageKbps(frames);
        EXPECT_GE(kbps, c.averageFrom);
        EXPECT_LE(kbps, c.averageTo);
        EXPECT_EQ(decode(mp3).frames(), pcm.size() / 2);
    }
}

// The audio frames equal those of the lame tool at the same settings, so preset, mode, bit rate
// and reservoir are applied as the tool applies them (only the header frames differ in content).
TEST_F(LameEnc, AudioFramesEqualTheLameToolAtSameSettings)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 4.0, 44100, 2);
    encodeFile(pluginConfig(44100, 2, 128), samplesOf(wav), m_dir / "lib.mp3");
    auto tool = m_dir / "tool.mp3";
    const std::string lame = "lame --quiet -b 128 -q 2 -m j --nores " + testenv::shellQuote(wav.string()) + " "
                             + testenv::shellQuote(tool.string());
    ASSERT_EQ(run(lame).status, 0);
    std::vector<uint8_t> ours = readFile(m_dir / "lib.mp3"), theirs = readFile(tool);
    std::vector<Frame> ourFrames = parseFrames(ours), theirFrames = parseFrames(theirs);
    ASSERT_EQ(ourFrames.size(), theirFrames.size());
    ASSERT_EQ(ourFrames[0].size, theirFrames[0].size);
    EXPECT_TRUE(std::equal(ours.begin() + static_cast<long>(ourFrames[1].offset), ours.end(),
                           theirs.begin() + static_cast<long>(theirFrames[1].offset), theirs.end()));
}

TEST_F(LameEnc, WriteVBRHeaderOnlyFillsTheStreamsOwnEmptyFrame)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 2.0, 44100, 2);
    std::vector<int16_t> pcm = samplesOf(wav);
    auto mp3 = m_dir / "out.mp3";
    encodeFile(pluginConfig(44100, 2, 128), pcm, mp3, /*writeHeader=*/false);

    // Reserved but empty: the decoder cannot trim delay and padding.
    std::vector<uint8_t> before = readFile(mp3);
    Frame first = parseFrames(before).front();
    EXPECT_FALSE(first.infoTag);
    EXPECT_TRUE(std::all_of(before.begin() + 4, before.begin() + static_cast<long>(first.size),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_NE(decode(mp3).frames(), pcm.size() / 2);

    // A file that is not this stream's output is left as it was.
    std::vector<uint8_t> wavBefore = readFile(wav);
    EXPECT_EQ(beWriteVBRHeader(wav.c_str()), BE_ERR_INVALID_FORMAT);
    EXPECT_EQ(readFile(wav), wavBefore);
    EXPECT_EQ(beWriteVBRHeader((m_dir / "missing.mp3").c_str()), BE_ERR_INVALID_FORMAT_PARAMETERS);

    EXPECT_EQ(beWriteVBRHeader(mp3.c_str()), BE_ERR_SUCCESSFUL);
    std::vector<uint8_t> after = readFile(mp3);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(first.size), after.end(),
                           before.begin() + static_cast<long>(first.size)));
    EXPECT_TRUE(parseFrames(after).front().infoTag);
    EXPECT_EQ(decode(mp3).frames(), pcm.size() / 2);
    // Again: same frame, same file.
    EXPECT_EQ(beWriteVBRHeader(mp3.c_str()), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(readFile(mp3), after);

    // A later stream that reserved no frame leaves nothing to write.
    BE_CONFIG plain = pluginConfig(44100, 2, 128);
    plain.format.LHV1.bWriteVBRHeader = 0;
    encodeFile(plain, pcm, m_dir / "plain.mp3", /*writeHeader=*/false);
    EXPECT_FALSE(parseFrames(readFile(m_dir / "plain.mp3")).front().infoTag);
    EXPECT_EQ(beWriteVBRHeader(mp3.c_str()), BE_ERR_INVALID_HANDLE);
}

TEST_F(LameEnc, RefusesBadRecordsAndHandles)
{
    struct Case {
        const char* what;
        void (*change)(BE_CONFIG&);
        BE_ERR expected;
    };
    const Case cases[] = {
        {"old Blade form", [](BE_CONFIG& c) { c.dwConfig = BE_CONFIG_MP3; }, BE_ERR_INVALID_FORMAT},
        {"size too large", [](BE_CONFIG& c) { c.format.LHV1.dwStructSize = 400; }, BE_ERR_INVALID_FORMAT},
        {"size too small", [](BE_CONFIG& c) { c.format.LHV1.dwStructSize = 20; }, BE_ERR_INVALID_FORMAT},
        {"unknown mode", [](BE_CONFIG& c) { c.format.LHV1.nMode = 7; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"unknown preset", [](BE_CONFIG& c) { c.format.LHV1.nPreset = 9000; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"no sample rate", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 0; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        // libmp3lame itself crashes on these (a WAV header may say anything).
        {"1 Hz stereo", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 1; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"100 Hz mono",
         [](BE_CONFIG& c) {
             c.format.LHV1.dwSampleRate = 100;
             c.format.LHV1.nMode = BE_MP3_MODE_MONO;
         },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"1000 Hz", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 1000; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"7999 Hz", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 7999; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"rate past an int", [](BE_CONFIG& c) { c.format.LHV1.dwSampleRate = 0x80000000u; },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"resampling to 100 Hz", [](BE_CONFIG& c) { c.format.LHV1.dwReSampleRate = 100; },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"bit rate MPEG-1 lacks", [](BE_CONFIG& c) { c.format.LHV1.dwBitrate = 8; }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"VBR quality 10", [](BE_CONFIG& c) { variable(c, VBR_METHOD_NEW, 10); }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"VBR quality -1", [](BE_CONFIG& c) { variable(c, VBR_METHOD_NEW, -1); }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"unknown VBR method", [](BE_CONFIG& c) { variable(c, 9, 2); }, BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"ABR without a target", [](BE_CONFIG& c) { variable(c, VBR_METHOD_ABR, 2); },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
        {"VBR maximum below its minimum",
         [](BE_CONFIG& c) {
             variable(c, VBR_METHOD_NEW, 2);
             c.format.LHV1.dwMaxBitrate = 96;
         },
         BE_ERR_INVALID_FORMAT_PARAMETERS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BE_CONFIG config = pluginConfig(44100, 2, 128);
        c.change(config);
        uint32_t chunk = 77, size = 77;
        HBE_STREAM stream = 77;
        EXPECT_EQ(beInitStream(&config, &chunk, &size, &stream), c.expected);
        EXPECT_EQ(chunk, 77u);
        EXPECT_EQ(stream, 77u);
    }

    BE_CONFIG config = pluginConfig(44100, 2, 128);
    uint32_t chunk = 0, size = 0;
    HBE_STREAM stream = 0;
    ASSERT_EQ(beInitStream(&config, &chunk, &size, &stream), BE_ERR_SUCCESSFUL);
    std::vector<int16_t> pcm(chunk + 2);
    std::vector<uint8_t> out(size);
    uint32_t produced = 99;
    EXPECT_EQ(beEncodeChunk(stream, chunk + 2, pcm.data(), out.data(), &produced), BE_ERR_INVALID_FORMAT_PARAMETERS);
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(beCloseStream(stream), BE_ERR_SUCCESSFUL);
    EXPECT_EQ(beCloseStream(stream), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beEncodeChunk(stream, chunk, pcm.data(), out.data(), &produced), BE_ERR_INVALID_HANDLE);
    EXPECT_EQ(beDeinitStream(stream, out.data(), &produced), BE_ERR_INVALID_HANDLE);
}

// The edges of what is taken encode to the end, both channel layouts.
TEST_F(LameEnc, EncodesAtTheRatesItTakes)
{
    for (uint32_t rate : {8000u, 11025u, 192000u}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
            BE_CONFIG config = pluginConfig(rate, channels, 128);
            uint32_t chunk = 0, size = 0;
            HBE_STREAM stream = 0;
            ASSERT_EQ(beInitStream(&config, &chunk, &size, &stream), BE_ERR_SUCCESSFUL);
            std::vector<int16_t> pcm(chunk);
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
            std::vector<uint8_t> out(size);
            uint32_t produced = 0;
            for (int i = 0; i < 20; ++i)
                ASSERT_EQ(beEncodeChunk(stream, chunk, pcm.data(), out.data(), &produced), BE_ERR_SUCCESSFUL);
            EXPECT_EQ(beDeinitStream(stream, out.data(), &produced), BE_ERR_SUCCESSFUL);
            EXPECT_EQ(beCloseStream(stream), BE_ERR_SUCCESSFUL);
        }
    }
}

// Streams are independent: two threads encoding at once give the bytes one thread gives alone.
TEST_F(LameEnc, ConcurrentStreamsDoNotInterfere)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 3.0, 44100, 2);
    std::vector<int16_t> pcm = samplesOf(wav);
    encodeFile(pluginConfig(44100, 2, 128), pcm, m_dir / "alone.mp3", false);
    std::thread a([&] { encodeFile(pluginConfig(44100, 2, 128), pcm, m_dir / "a.mp3", false); });
    std::thread b([&] { encodeFile(pluginConfig(44100, 2, 128), pcm, m_dir / "b.mp3", false); });
    a.join();
    b.join();
    EXPECT_EQ(readFile(m_dir / "a.mp3"), readFile(m_dir / "alone.mp3"));
    EXPECT_EQ(readFile(m_dir / "b.mp3"), readFile(m_dir / "alone.mp3"));
}

// Two streams closed on two threads, one after the other, before the first writes its header:
// each file gets its own stream's header frame (so its own length), not the one closed last.
TEST_F(LameEnc, EachThreadWritesTheHeaderOfTheStreamItClosed)
{
    auto shortWav = m_dir / "short.wav", longWav = m_dir / "long.wav";
    makeWav(shortWav, 1.0, 44100, 2);
    makeWav(longWav, 2.0, 44100, 2);
    const std::vector<int16_t> shortPcm = samplesOf(shortWav), longPcm = samplesOf(longWav);
    std::mutex m;
    std::condition_variable changed;
    int step = 0; // 1: the short stream is closed; 2: the long one is closed and its header written
    const auto advanceTo = [&](int next) {
        std::lock_guard lock(m);
        step = next;
        changed.notify_all();
    };
    const auto waitFor = [&](int wanted) {
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return step >= wanted; });
    };
    std::thread first([&] {
        encodeFile(pluginConfig(44100, 2, 128), shortPcm, m_dir / "short.mp3", /*writeHeader=*/false);
        advanceTo(1);
        waitFor(2);
        EXPECT_EQ(beWriteVBRHeader((m_dir / "short.mp3").c_str()), BE_ERR_SUCCESSFUL);
    });
    std::thread second([&] {
        waitFor(1);
        encodeFile(pluginConfig(44100, 2, 128), longPcm, m_dir / "long.mp3");
        advanceTo(2);
    });
    first.join();
    second.join();
    EXPECT_EQ(decode(m_dir / "short.mp3").frames(), shortPcm.size() / 2);
    EXPECT_EQ(decode(m_dir / "long.mp3").frames(), longPcm.size() / 2);
}

TEST(LameEncVersion, ReportsTheEngineBehindIt)
{
    BE_VERSION v;
    std::memset(&v, 0xAB, sizeof v);
    beVersion(&v);
    EXPECT_EQ(v.byMajorVersion, 3);
    EXPECT_EQ(v.byMinorVersion, 100);
    EXPECT_GE(v.wYear, 2024);
    EXPECT_TRUE(v.byMonth >= 1 && v.byMonth <= 12);
    EXPECT_LT(std::strlen(v.zHomepage), sizeof v.zHomepage);
    EXPECT_NE(std::string(v.zHomepage).find("lame"), std::string::npos);
}
