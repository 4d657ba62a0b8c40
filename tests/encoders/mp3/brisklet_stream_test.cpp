// Brisklet's stream inside the test process (no activation): staging, chunking and the
// configuration record it hands to liblame_enc.so.

#include "codecs/lame_enc/mp3_check.h"
#include "encoder_feed.h"
#include "encoders/mp3/lame_encoder.h"
#include "platform/com/comptr.h"
#include "message_sink.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace mp3check;

namespace {

class BriskletStream : public ::testing::Test {
protected:
    void SetUp() override { testenv::useFreshRegistry(); }

    static com::ComPtr<CLameEncoder> makeEncoder()
    {
        HRESULT hr = E_FAIL;
        auto encoder = com::ComPtr<CLameEncoder>::attach(CLameEncoder::createInstance(&hr));
        EXPECT_EQ(hr, S_OK);
        return encoder;
    }

    static void writeBlock(CLameEncoder* encoder, const std::uint8_t* bytes, long length)
    {
        SAFEARRAY* block = SafeArrayCreateVector(VT_I1, 0, 2048);
        void* data = nullptr;
        SafeArrayAccessData(block, &data);
        std::memcpy(data, bytes, static_cast<std::size_t>(length));
        SafeArrayUnaccessData(block);
        encoder->WriteStream(block, length);
        SafeArrayDestroy(block);
    }

    std::filesystem::path m_dir = testenv::makeTempDir("brisklet-stream");
    MessageSink m_messages;
};

} // namespace

// Two channels, 2304-sample chunks (4608 bytes), 2048-byte blocks: the 3rd, 5th, 7th and 9th
// blocks each encode one chunk, nothing is staged after the 9th, and the pattern repeats.
TEST_F(BriskletStream, ChunksOf2304SamplesFromBlocksOf2048Bytes)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 1.0, 44100, 2);
    PcmStream pcm = readPcmStream(wav);
    auto encoder = makeEncoder();
    std::u16string out = (m_dir / "out.mp3").u16string();
    encoder->Init(44100, 16, 2);
    encoder->SetOutputFileName(out.data());
    encoder->Open();
    ASSERT_TRUE(encoder->stream().isOpen());
    ASSERT_EQ(encoder->stream().chunkSamples(), 2304u);

    const std::uint32_t staged[9] = {2048, 4096, 1536, 3584, 1024, 3072, 512, 2560, 0};
    const std::uint64_t chunks[9] = {0, 0, 1, 1, 2, 2, 3, 3, 4};
    for (int block = 0; block < 18; ++block) {
        SCOPED_TRACE("block " + std::to_string(block + 1));
        writeBlock(encoder.get(), pcm.data.data() + block * 2048, 2048);
        EXPECT_EQ(encoder->stream().stagedBytes(), staged[block % 9]);
        EXPECT_EQ(encoder->stream().chunksEncoded(), chunks[block % 9] + (block >= 9 ? 4 : 0));
    }
    encoder->Close();
    std::vector<std::uint8_t> closed = readFile(m_dir / "out.mp3");
    encoder->Close(); // finds the file closed and does nothing
    EXPECT_EQ(readFile(m_dir / "out.mp3"), closed);
    EXPECT_EQ(decode(m_dir / "out.mp3").frames(), 18u * 2048 / 4);
    EXPECT_TRUE(m_messages.records().empty());
}

// Mended fault: the staged fraction of a chunk is encoded at Close instead of being dropped.
TEST_F(BriskletStream, StreamShorterThanAChunkIsEncodedWhole)
{
    auto wav = m_dir / "in.wav";
    makeWav(wav, 1.0, 44100, 2);
    PcmStream pcm = readPcmStream(wav);
    pcm.data.resize(1000);
    auto encoder = makeEncoder();
    feedEncoder(encoder.get(), pcm, m_dir / "short.mp3");
    EXPECT_EQ(encoder->stream().chunksEncoded(), 1u); // the tail, at Close
    EXPECT_EQ(decode(m_dir / "short.mp3").frames(), 250u);

    // A WAV without samples: Open and Close only. The file starts with the filled header frame
    // (ffmpeg declines to read so short a file, as it does the lame tool's output of it).
    pcm.data.clear();
    auto empty = makeEncoder();
    feedEncoder(empty.get(), pcm, m_dir / "empty.mp3");
    std::vector<Frame> frames = parseFrames(readFile(m_dir / "empty.mp3"));
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].infoTag);
    EXPECT_TRUE(m_messages.records().empty());
}

// The record handed to beInitStream: exactly the listed fields set, every other byte 0.
TEST_F(BriskletStream, ConfigurationRecordHoldsOnlyTheListedFields)
{
    struct Case {
        long channels;
        std::uint32_t mode;
    };
    for (Case c : {Case{2, BE_MP3_MODE_JSTEREO}, Case{1, BE_MP3_MODE_MONO}, Case{6, BE_MP3_MODE_MONO}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        auto encoder = makeEncoder();
        std::u16string out = (m_dir / "record.mp3").u16string();
        encoder->Init(48000, 16, c.channels);
        encoder->SetOutputFileName(out.data());
        encoder->Open();
        ASSERT_TRUE(encoder->stream().isOpen());

        std::uint8_t expected[CURRENT_STRUCT_SIZE] = {};
        auto put = [&](std::size_t offset, std::uint32_t value) { std::memcpy(expected + offset, &value, 4); };
        put(0, 256);
        put(4, 1);
        put(8, 331);
        put(12, 48000);
        put(20, c.mode);
        put(24, 64); // no "OutputBPS" yet
        put(32, 2);
        put(36, 1);
        put(60, 1);
        put(64, 1);
        put(84, 1);
        EXPECT_EQ(std::memcmp(&encoder->stream().configuration(), expected, sizeof expected), 0);
        encoder->Close();
    }
}
