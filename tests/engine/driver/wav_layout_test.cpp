// Finding the samples of a WAV file: the canonical header, the layouts other writers produce, and
// what is no usable WAV at all.

#include "engine/driver/wav_fixture.h"
#include "engine/driver/wav_layout.h"
#include "support/test_environment.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace drivertest;

namespace {

// Checks the WAV header reader against files built in memory, where a spec sets each header field
// and the test states the offset, size and format that must come back, and then against one file
// from a real encoder. This helper carries the in-memory cases: it wraps the bytes in a read-only
// buffer and hands that to the device overload, while the path overload is reached only by the
// missing file and the ffmpeg test.
WavLayout layoutOf(const QByteArray& bytes)
{
    // QBuffer takes a pointer to a non-const array and does not own it, so the copy is declared
    // first and outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadWavLayout(buffer);
}

} // namespace

TEST(WavLayoutTest, FindsTheSamplesAndTheirFormat)
{
    struct Case {
        const char* name;
        WavSpec format;
        std::uint64_t offset;
        bool integerPcm;
    };
    WavSpec canonical;
    WavSpec list;
    // The chunk takes 30 bytes: 8 of header, 21 of body and 1 pad byte that its size field does
    // not count.
    list.chunksBeforeData = listChunk();
    WavSpec fmt18;
    fmt18.fmtExtra = 2;
    WavSpec extensiblePcm;
    extensiblePcm.formatTag = 0xFFFE;
    // 24 is the smallest extra size at which wavBytes writes subFormat; the samples then start at
    // 44 + 24 = 68.
    extensiblePcm.fmtExtra = 24;
    extensiblePcm.subFormat = 1;
    WavSpec extensibleFloat = extensiblePcm;
    extensibleFloat.subFormat = 3;
    WavSpec ieeeFloat;
    ieeeFloat.formatTag = 3;
    ieeeFloat.bits = 32;
    const std::vector<Case> cases = {
        {"canonical", canonical, 44, true},
        {"list before data", list, 44 + 30, true},
        {"fmt of 18 bytes", fmt18, 46, true},
        {"extensible pcm", extensiblePcm, 68, true},
        {"extensible float", extensibleFloat, 68, false},
        {"float", ieeeFloat, 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavLayout layout = layoutOf(wavBytes(samplePattern(1000), c.format));
        ASSERT_TRUE(layout.valid);
        EXPECT_EQ(layout.dataOffset, c.offset);
        EXPECT_EQ(layout.dataSize, 1000u);
        EXPECT_EQ(layout.isIntegerPcm(), c.integerPcm);
        EXPECT_EQ(layout.channels, c.format.channels);
        EXPECT_EQ(layout.samplesPerSecond, c.format.rate);
        EXPECT_EQ(layout.bitsPerSample, c.format.bits);
    }
}

TEST(WavLayoutTest, ADataSizeNeverReachesPastTheFile)
{
    WavSpec unfilled;
    // The field is 64 bits wide, so this stays positive and is written as four FF bytes instead of
    // being taken for the -1 default.
    unfilled.declaredDataSize = 0xFFFFFFFF;
    EXPECT_EQ(layoutOf(wavBytes(samplePattern(1000), unfilled)).dataSize, 1000u);
    // A recorder stopped before it finished its header: size 0, yet the samples are there.
    WavSpec recorder;
    recorder.declaredDataSize = 0;
    EXPECT_EQ(layoutOf(wavBytes(samplePattern(1000), recorder)).dataSize, 1000u);
    EXPECT_EQ(layoutOf(wavBytes({}, recorder)).dataSize, 0u);
    WavSpec tooLong;
    tooLong.declaredDataSize = 5000;
    EXPECT_EQ(layoutOf(wavBytes(samplePattern(1000), tooLong)).dataSize, 1000u);
    WavSpec shorter;
    shorter.declaredDataSize = 600; // a chunk after the samples is no sample data
    EXPECT_EQ(layoutOf(wavBytes(samplePattern(1000), shorter)).dataSize, 600u);
}

TEST(WavLayoutTest, WhatIsNoUsableWav)
{
    const QByteArray good = wavBytes(samplePattern(100));
    QByteArray notRiff = good;
    notRiff.replace(0, 4, "RIFX");
    // 12 bytes of RIFF header plus 24 of "fmt " chunk: the cut falls just before "data".
    QByteArray noData = good.left(36);
    QByteArray dataBeforeFmt = "RIFF";
    putLe(dataBeforeFmt, 4 + 8 + 4, 4);
    dataBeforeFmt += "WAVEdata";
    putLe(dataBeforeFmt, 4, 4);
    dataBeforeFmt += "abcd";
    QByteArray shortFmt = good;
    // Byte 16 is the low byte of the "fmt " size. The chunk now ends at 20 + 14 = 34, exactly
    // where the bits field begins.
    shortFmt[16] = 14; // "fmt " of 14 bytes: no bits per sample

    for (const QByteArray& bytes : {QByteArray(), QByteArray(40, 'x'), notRiff, noData, dataBeforeFmt, shortFmt}) {
        EXPECT_FALSE(layoutOf(bytes).valid) << bytes.left(16).toHex().constData();
        EXPECT_FALSE(layoutOf(bytes).isIntegerPcm());
    }
    EXPECT_FALSE(ReadWavLayout(QStringLiteral("/nonexistent/file.wav")).valid);
}

// The ffmpeg tool writes a LIST chunk before "data": a WAV as users have them.
TEST(WavLayoutTest, AWavWrittenByTheFfmpegTool)
{
    const auto dir = testenv::makeTempDir("wavlayout");
    const std::string wav = (dir / "tone.wav").string();
    const std::string command = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.5:sample_rate=8000 "
                                "-ac 2 -c:a pcm_s16le '" + wav + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const WavLayout layout = ReadWavLayout(QString::fromStdString(wav));
    ASSERT_TRUE(layout.isIntegerPcm());
    EXPECT_GT(layout.dataOffset, 44u);
    // Half a second at 8000 Hz is 4000 frames, each of two 16-bit samples.
    EXPECT_EQ(layout.dataSize, 4000u * 4u);
    EXPECT_EQ(layout.samplesPerSecond, 8000u);
    EXPECT_EQ(layout.channels, 2);
}
