// The compressor's calls as a caller sees them: documented tiny files byte for byte, formats it
// refuses (and leaves no file for), the container's lengths and checksum with and without header
// and trailer data, chunk sizes, abandoned and failing streams, and the WAV format helpers.

#include "codecs/ape/ape_compress.h"
#include "codecs/ape/signals.h"
#include "codecs/ape/test_media.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

namespace apetest {
namespace {

namespace fs = std::filesystem;

// Bytes are promoted to int before shifting, so the top byte is cast to unsigned first; a value of
// 0x80 or more shifted by 24 would not fit an int. The caller must make sure that four bytes exist
// at `at`. Bytes 96 0f 00 00 give 0x0f96 = 3990.
std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

// The container's parts, located through the descriptor's lengths.
struct Layout {
    std::uint32_t seekTableBytes, headerDataBytes, terminatingBytes;
    std::uint64_t frameDataBytes;
    std::uint16_t level, flags, bits, channels;
    std::uint32_t blocksPerFrame, finalFrameBlocks, totalFrames, rate;

    // Relies on the descriptor being 52 bytes and the header 24, which the checks confirm, so
    // fixed offsets serve for both. The checks are EXPECT because ASSERT needs a void function;
    // after a mismatch parsing still goes on, so the input must hold at least 76 bytes.
    static Layout parse(const Bytes& f)
    {
        EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "MAC ");
        EXPECT_EQ(le16(f, 4), 3990);
        EXPECT_EQ(le32(f, 8), 52u);
        EXPECT_EQ(le32(f, 12), 24u);
        Layout l{};
        l.seekTableBytes = le32(f, 16);
        l.headerDataBytes = le32(f, 20);
        // The length is stored as two 32-bit halves, low half first. The high one is widened
        // before the shift, which would otherwise be as wide as the type itself.
        l.frameDataBytes = le32(f, 24) | std::uint64_t(le32(f, 28)) << 32;
        l.terminatingBytes = le32(f, 32);
        l.level = le16(f, 52);
        l.flags = le16(f, 54);
        l.blocksPerFrame = le32(f, 56);
        l.finalFrameBlocks = le32(f, 60);
        l.totalFrames = le32(f, 64);
        l.bits = le16(f, 68);
        l.channels = le16(f, 70);
        l.rate = le32(f, 72);
        return l;
    }
};

// MD5 over header data, frame data, WAV trailer, header and seek table, in that order.
Bytes containerMd5(const Bytes& f)
{
    const Layout l = Layout::parse(f);
    // 76 is descriptor plus header. With an 8-byte seek table and 44 bytes of header data, header
    // data starts at 84 and frames at 128.
    const std::size_t seek = 76, headerData = seek + l.seekTableBytes;
    const std::size_t frames = headerData + l.headerDataBytes, trailer = frames + l.frameDataBytes;
    std::unique_ptr<AVMD5, decltype(&av_free)> md5(av_md5_alloc(), &av_free);
    av_md5_init(md5.get());
    av_md5_update(md5.get(), f.data() + headerData, l.headerDataBytes);
    av_md5_update(md5.get(), f.data() + frames, l.frameDataBytes);
    av_md5_update(md5.get(), f.data() + trailer, l.terminatingBytes);
    // The header is hashed after the audio although it comes earlier in the file. The descriptor
    // stays out of the sum, as it holds the digest itself.
    av_md5_update(md5.get(), f.data() + 52, 24);
    av_md5_update(md5.get(), f.data() + seek, l.seekTableBytes);
    Bytes digest(16);
    av_md5_final(md5.get(), digest.data());
    return digest;
}

// The digest fills the last 16 bytes of the 52-byte descriptor.
Bytes storedMd5(const Bytes& f) { return Bytes(f.begin() + 36, f.begin() + 52); }

WAVEFORMATEX pcmFormat(const PcmFormat& f)
{
    WAVEFORMATEX wfx;
    FillWaveFormatEx(&wfx, WAVE_FORMAT_PCM, f.rate, f.bits, f.channels);
    return wfx;
}

// Takes two digits per byte, so the text needs an even length; "4d41" gives 0x4d, 0x41.
Bytes fromHex(const std::string& hex)
{
    Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes the low byte first, whatever the host's byte order. The narrowing casts keep the two's
// complement bits: -50 is 0xFFCE and becomes CE FF.
Bytes samples16(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    }
    return out;
}

class CompressorApi : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the directory is requested anew
    // each time and file names may repeat between tests.
    fs::path m_dir = testenv::makeTempDir("ape-api");
};

// Files of a few samples written with a known length, as the format's documentation lists them.
TEST_F(CompressorApi, TinyFilesWithKnownLengthMatchTheDocumentedBytes)
{
    // The listings can be followed by offset: in stereo-1000, byte 24 gives 32 bytes of frame
    // data, byte 60 gives 8 blocks, and the single seek entry at byte 76 is 0x50 = 80, just past
    // the table. The file is 76 + 4 + 32 = 112 bytes long.
    const struct {
        const char* name;
        Bytes pcm;
        int channels;
        int level;
        const char* hex;
    } cases[] = {
        {"stereo-1000", samples16({0, 0, 100, -50, 200, -100, 300, -150, 250, -120, 100, -40, -50, 30, -200, 90}), 2,
         1000,
         "4d414320960f0000340000001800000004000000000000002000000000000000"
         "00000000ca3df832fe363f309177792feafbdfb9e80320000020010008000000"
         "010000001000020044ac000050000000f4d209300100000058e12e08fddeacf7"
         "596641452cb22efa00d2edc800000000"},
        {"stereo-2000", samples16({0, 0, 100, -50, 200, -100, 300, -150, 250, -120, 100, -40, -50, 30, -200, 90}), 2,
         2000,
         "4d414320960f0000340000001800000004000000000000002000000000000000"
         "00000000a6ca46082b68ab5aba71f7f66a399844d00720000020010008000000"
         "010000001000020044ac000050000000f4d209300100000058e12e089a96acf7"
         "c05b27455cf28c2600c0435300000000"},
        {"mono-1000", samples16({1, -1, 2, -2, 1000, -1000, 32767, -32768}), 1, 1000,
         "4d414320960f0000340000001800000004000000000000002400000000000000"
         "00000000c3820cd2a0fa06364d3e1f8485735bfbe80320000020010008000000"
         "010000001000010044ac000050000000c9116442482600005e00ccd20ff4b81f"
         "0d0082bd19528eb4520500540000007000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / (std::string(c.name) + ".ape");
        const WAVEFORMATEX wfx = pcmFormat({44100, 16, c.channels});
        std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
        // The announced length matters to the bytes: here the seek table has a single entry, while
        // a stream of unknown length gets a far larger table, as the empty-stream test shows.
        ASSERT_EQ(compressor->Start(file.u16string().c_str(), &wfx, std::int64_t(c.pcm.size()), c.level, nullptr,
                                    CREATE_WAV_HEADER_ON_DECOMPRESSION),
                  ERROR_SUCCESS);
        ASSERT_EQ(compressor->AddData(c.pcm.data(), std::int64_t(c.pcm.size())), ERROR_SUCCESS);
        ASSERT_EQ(compressor->Finish(nullptr, 0, 0), ERROR_SUCCESS);
        // The compressor is still alive here, so Finish alone must have brought the whole file to
        // disk.
        EXPECT_EQ(readFile(file), fromHex(c.hex));
    }
}

TEST_F(CompressorApi, StartRefusesWhatItCannotStoreAndLeavesNoFile)
{
    // Rows start from a storable stream and spoil one property, which ties the error code to it.
    // The float row also uses 32 bits, but that width is accepted with the PCM tag in
    // ChunkSizesDoNotChangeTheFile, so it is the tag that is refused.
    const struct {
        const char* name;
        int tag, bits, channels, rate, level;
        int error;
    } cases[] = {
        {"seven channels", 1, 16, 7, 44100, 2000, ERROR_INPUT_FILE_UNSUPPORTED_CHANNEL_COUNT},
        {"no channels", 1, 16, 0, 44100, 2000, ERROR_INPUT_FILE_UNSUPPORTED_CHANNEL_COUNT},
        {"33 channels", 1, 16, 33, 44100, 2000, ERROR_INPUT_FILE_UNSUPPORTED_CHANNEL_COUNT},
        {"12 bits", 1, 12, 2, 44100, 2000, ERROR_INPUT_FILE_UNSUPPORTED_BIT_DEPTH},
        {"no bits", 1, 0, 2, 44100, 2000, ERROR_INPUT_FILE_UNSUPPORTED_BIT_DEPTH},
        {"zero rate", 1, 16, 2, 0, 2000, ERROR_INPUT_FILE_UNSUPPORTED_SAMPLE_RATE},
        {"float samples", 3, 32, 2, 44100, 2000, ERROR_INVALID_INPUT_FILE},
        {"level 1500", 1, 16, 2, 44100, 1500, ERROR_BAD_PARAMETER},
        {"level 6000", 1, 16, 2, 44100, 6000, ERROR_BAD_PARAMETER},
    };
    // Two targets show that refusal comes before the output is touched: a new path must not
    // appear, and an existing file must be neither emptied nor deleted.
    const fs::path fresh = m_dir / "fresh.ape";
    const fs::path existing = m_dir / "existing.ape";
    writeRaw(existing, "keep me", 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WAVEFORMATEX wfx;
        FillWaveFormatEx(&wfx, c.tag, c.rate, c.bits, c.channels);
        for (const fs::path& file : {fresh, existing}) {
            std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
            EXPECT_EQ(compressor->Start(file.u16string().c_str(), &wfx, MAX_AUDIO_BYTES_UNKNOWN, c.level, nullptr,
                                        CREATE_WAV_HEADER_ON_DECOMPRESSION),
                      c.error);
            // A refused Start leaves the object without a stream, so the later calls have to fail
            // too, and must not create the file after all.
            const Bytes pcm(64, 1);
            EXPECT_NE(compressor->AddData(pcm.data(), 64), ERROR_SUCCESS);
            EXPECT_NE(compressor->Finish(nullptr, 0, 0), ERROR_SUCCESS);
        }
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_EQ(readFile(existing), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    }
}

TEST_F(CompressorApi, StartReportsAnOutputThatCannotBeCreated)
{
    // The folder is missing on purpose. Start must report that and not create the folder itself.
    const fs::path file = m_dir / "missing-folder" / "out.ape";
    const WAVEFORMATEX wfx = pcmFormat({44100, 16, 2});
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    EXPECT_EQ(compressor->Start(file.u16string().c_str(), &wfx), ERROR_INVALID_OUTPUT_FILE);
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// No samples: a complete container with no frames (which FFmpeg 5.1 declines to open).
TEST_F(CompressorApi, EmptyStreamGivesACompleteFileWithoutFrames)
{
    const fs::path file = m_dir / "empty.ape";
    compress(file, {}, {44100, 16, 2}, COMPRESSION_LEVEL_HIGH);
    const Bytes f = readFile(file);
    const Layout l = Layout::parse(f);
    EXPECT_EQ(l.totalFrames, 0u);
    // With no frames this field holds the full frame length, not zero, so a reader cannot take it
    // as a block count without looking at totalFrames first.
    EXPECT_EQ(l.finalFrameBlocks, 73728u);
    EXPECT_EQ(l.frameDataBytes, 4u);
    // No length was announced, so the table keeps its full 58255 four-byte entries, and the
    // checksum below covers them even though no frame uses them.
    EXPECT_EQ(l.seekTableBytes, 4u * 58255);
    EXPECT_EQ(l.flags, 0x20);
    EXPECT_EQ(l.level, 3000);
    // 76 + 233020 + 4 = 233100 bytes: the file ends right after the four bytes counted as frame
    // data.
    EXPECT_EQ(f.size(), 76 + l.seekTableBytes + 4);
    EXPECT_EQ(storedMd5(f), containerMd5(f));
}

TEST_F(CompressorApi, StoresHeaderDataAndTrailerAndChecksumsThem)
{
    const PcmFormat format{44100, 16, 2};
    const Bytes pcm = makeSignal(Signal::Tone, format, 80000);
    WAVE_HEADER header;
    const WAVEFORMATEX wfx = pcmFormat(format);
    // The 8 announces the trailer bytes that belong to the WAV file, so the RIFF size covers them:
    // 320000 + 36 + 8.
    FillWaveHeader(&header, std::int64_t(pcm.size()), &wfx, 8);
    // The first 8 bytes are an empty LIST chunk that ends the WAV file; the other 8 stand for a
    // tag appended after it.
    const Bytes trailer = {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'T', 'A', 'G', '!', 1, 2, 3, 4};

    const fs::path file = m_dir / "wrapped.ape";
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    ASSERT_EQ(compressor->Start(file.u16string().c_str(), &wfx, std::int64_t(pcm.size()), COMPRESSION_LEVEL_NORMAL,
                                &header, sizeof header),
              ERROR_SUCCESS);
    ASSERT_EQ(compressor->AddData(pcm.data(), std::int64_t(pcm.size())), ERROR_SUCCESS);
    // Passes all 16 bytes but counts only 8 as WAV data. The container's terminating length must
    // be 8, while the file still ends with all 16.
    ASSERT_EQ(compressor->Finish(trailer.data(), std::int64_t(trailer.size()), 8), ERROR_SUCCESS);
    compressor.reset();

    const Bytes f = readFile(file);
    const Layout l = Layout::parse(f);
    EXPECT_EQ(l.flags, 0);
    EXPECT_EQ(l.headerDataBytes, 44u);
    EXPECT_EQ(l.terminatingBytes, 8u);
    EXPECT_EQ(l.totalFrames, 2u);
    // 80000 blocks make one full frame of 73728 and a last one of 6272, hence two seek entries of
    // four bytes.
    EXPECT_EQ(l.finalFrameBlocks, 80000u - 73728u);
    EXPECT_EQ(l.seekTableBytes, 8u);
    EXPECT_EQ(f.size(), 76 + 8 + 44 + l.frameDataBytes + trailer.size());
    EXPECT_EQ(Bytes(f.begin() + 84, f.begin() + 128), Bytes(reinterpret_cast<const std::uint8_t*>(&header),
                                                            reinterpret_cast<const std::uint8_t*>(&header) + 44));
    EXPECT_EQ(Bytes(f.end() - 16, f.end()), trailer);
    // containerMd5 stops after terminatingBytes, so a match also shows that the 8 tag bytes lie
    // outside the checksum.
    EXPECT_EQ(storedMd5(f), containerMd5(f));
    EXPECT_EQ(decodeWithFfmpeg(file).pcm, pcm);
}

// The same PCM in 1-block, odd-sized (blocks cut in two) and larger-than-frame chunks.
TEST_F(CompressorApi, ChunkSizesDoNotChangeTheFile)
{
    // Covers each sample width once, plus a six-channel layout, so block sizes range from 1 to 12
    // bytes.
    const PcmFormat formats[] = {{22050, 8, 1}, {44100, 16, 2}, {96000, 24, 2}, {48000, 32, 2}, {48000, 16, 6}};
    for (const PcmFormat& format : formats) {
        SCOPED_TRACE(std::to_string(format.bits) + " bits, " + std::to_string(format.channels) + " channels");
        // Two full frames and a partial third make the chunks meet frame boundaries as well as the
        // end of the stream.
        const Bytes pcm = makeSignal(Signal::Tone, format, 2 * 73728 + 5000);
        const std::size_t frameBytes = 73728 * std::size_t(format.blockAlign());
        compress(m_dir / "reference.ape", pcm, format, COMPRESSION_LEVEL_NORMAL, 2048);
        const Bytes expected = readFile(m_dir / "reference.ape");
        // 777 bytes is 194 four-byte blocks and one byte over, so the compressor must carry a cut
        // block into the next call. A chunk above frameBytes forces it to finish a frame in the
        // middle of a call.
        for (std::size_t chunk : {std::size_t(format.blockAlign()), std::size_t(777), frameBytes + 12345, pcm.size()}) {
            SCOPED_TRACE("chunk " + std::to_string(chunk));
            // From the second chunk size on, chunked.ape already exists, so Start must replace the
            // old contents completely.
            compress(m_dir / "chunked.ape", pcm, format, COMPRESSION_LEVEL_NORMAL, chunk);
            EXPECT_TRUE(readFile(m_dir / "chunked.ape") == expected);
        }
    }
}

// Two ways to abandon a stream, Kill and destruction without Finish, must both delete the output;
// a finished stream must survive destruction. The 100000 blocks exceed one frame, so there is a
// whole frame of audio to code before the stream is given up.
TEST_F(CompressorApi, AbandonedStreamsLeaveNoFile)
{
    const PcmFormat format{44100, 16, 2};
    const WAVEFORMATEX wfx = pcmFormat(format);
    const Bytes pcm = makeSignal(Signal::Tone, format, 100000);
    const fs::path killed = m_dir / "killed.ape", dropped = m_dir / "dropped.ape", finished = m_dir / "done.ape";

    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    ASSERT_EQ(compressor->Start(killed.u16string().c_str(), &wfx), ERROR_SUCCESS);
    // The refusal must not harm the running stream: the AddData that follows has to succeed.
    EXPECT_EQ(compressor->SetNumberOfThreads(2), ERROR_UNDEFINED) << "only before Start";
    ASSERT_EQ(compressor->AddData(pcm.data(), std::int64_t(pcm.size())), ERROR_SUCCESS);
    ASSERT_TRUE(fs::exists(killed));
    EXPECT_EQ(compressor->Kill(), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(killed));
    // After Kill the object accepts no more data, and neither call may bring the file back.
    EXPECT_NE(compressor->AddData(pcm.data(), 4), ERROR_SUCCESS);
    EXPECT_NE(compressor->Finish(nullptr, 0, 0), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(killed));

    compressor.reset(CreateIAPECompress());
    ASSERT_EQ(compressor->Start(dropped.u16string().c_str(), &wfx), ERROR_SUCCESS);
    ASSERT_EQ(compressor->AddData(pcm.data(), std::int64_t(pcm.size())), ERROR_SUCCESS);
    compressor.reset();
    EXPECT_FALSE(fs::exists(dropped));

    // The counterpart: compress destroys its compressor after Finish, and the file stays.
    compress(finished, pcm, format, COMPRESSION_LEVEL_FAST);
    EXPECT_TRUE(fs::exists(finished));
}

// A disk that fills up mid-stream (here: a file size limit) fails with a write error, and the
// half-written file is removed rather than left looking finished. On one thread AddData meets the
// error itself; with workers it may come with a later call, at the latest with Finish.
TEST_F(CompressorApi, WriteFailureIsReportedAndTheFileRemoved)
{
    const PcmFormat format{44100, 16, 2};
    const WAVEFORMATEX wfx = pcmFormat(format);
    // This is 1,179,648 bytes of PCM. Noise hardly compresses, so the output is sure to pass the
    // 400000-byte limit; a signal that packs well might fit below it.
    const Bytes noise = makeSignal(Signal::FullScaleNoise, format, 4 * 73728);
    const fs::path file = m_dir / "full.ape";

    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the compressor can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit is lowered, since an unprivileged process could not raise the hard
        // one again.
        limited.rlim_cur = 400000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

        // Until the limit is restored, results are only collected. A failing ASSERT here would
        // return with the limit and the ignored signal still in force for later tests.
        std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
        compressor->SetNumberOfThreads(threads);
        int start = compressor->Start(file.u16string().c_str(), &wfx);
        int added = compressor->AddData(noise.data(), std::int64_t(noise.size()));
        int finished = compressor->Finish(nullptr, 0, 0);
        // Looked up between Finish and Kill: a failed Finish leaves the file in place, and
        // abandoning the stream is what removes it.
        const bool leftBehind = fs::exists(file);
        compressor->Kill();

        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(start, ERROR_SUCCESS);
        if (threads == 1)
            EXPECT_EQ(added, ERROR_IO_WRITE);
        else
            EXPECT_TRUE(added == ERROR_SUCCESS || added == ERROR_IO_WRITE) << added;
        EXPECT_EQ(finished, ERROR_IO_WRITE);
        EXPECT_TRUE(leftBehind) << "removed only when abandoned";
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(CompressorApi, TrailingPartialBlockIsReportedAndTheRestKept)
{
    const PcmFormat format{44100, 16, 2};
    Bytes pcm = makeSignal(Signal::Tone, format, 1000);
    // One byte more than 1000 four-byte blocks. AddData has to accept it, because a later call
    // could complete the block; only Finish can tell that it never will be.
    pcm.push_back(0x55);
    const fs::path file = m_dir / "partial.ape";
    const WAVEFORMATEX wfx = pcmFormat(format);
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    ASSERT_EQ(compressor->Start(file.u16string().c_str(), &wfx), ERROR_SUCCESS);
    ASSERT_EQ(compressor->AddData(pcm.data(), std::int64_t(pcm.size())), ERROR_SUCCESS);
    // Despite the error the container is completed with its 1000 whole blocks, and the file
    // outlives the compressor, unlike after a write failure or too much data.
    EXPECT_EQ(compressor->Finish(nullptr, 0, 0), ERROR_INVALID_INPUT_FILE);
    compressor.reset();
    pcm.pop_back();
    EXPECT_EQ(decodeWithFfmpeg(file).pcm, pcm);
}

TEST_F(CompressorApi, MoreDataThanAnnouncedIsRefused)
{
    const PcmFormat format{22050, 8, 1};
    // At one byte per block this is one block more than a frame holds, while the 1000 bytes
    // announced below call for a single frame. The second frame is one more than the stream was
    // set up for.
    const Bytes pcm = makeSignal(Signal::Tone, format, 73728 + 1);
    const fs::path file = m_dir / "announced.ape";
    const WAVEFORMATEX wfx = pcmFormat(format);
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    ASSERT_EQ(compressor->Start(file.u16string().c_str(), &wfx, 1000, COMPRESSION_LEVEL_FAST), ERROR_SUCCESS);
    // AddData still reports success; the excess comes out in Finish, and the file is gone once the
    // compressor is.
    EXPECT_EQ(compressor->AddData(pcm.data(), std::int64_t(pcm.size())), ERROR_SUCCESS);
    EXPECT_EQ(compressor->Finish(nullptr, 0, 0), ERROR_APE_COMPRESS_TOO_MUCH_DATA);
    compressor.reset();
    EXPECT_FALSE(fs::exists(file));
}

TEST(WaveFormat, FillWaveFormatExComputesTheDerivedFields)
{
    // Block align is bits / 8 × channels and bytes per second is that times the rate: 24-bit, 6
    // channels give 18, and 18 × 96000 = 1728000. In the last row 4 × 16385 = 65540 wraps to 4,
    // and the byte rate follows from the wrapped value: 4 × 8000 = 32000.
    const struct {
        int rate, bits, channels;
        std::uint16_t blockAlign;
        std::uint32_t bytesPerSecond;
    } cases[] = {
        {44100, 16, 2, 4, 176400},
        {22050, 8, 1, 1, 22050},
        {96000, 24, 6, 18, 1728000},
        // Block align is a 16-bit field: the product wraps.
        {8000, 32, 16385, 4, 32000},
    };
    for (const auto& c : cases) {
        WAVEFORMATEX wfx;
        // Filled with a pattern so that a field the function forgets to set cannot pass by
        // happening to be zero.
        std::memset(&wfx, 0xAA, sizeof wfx);
        EXPECT_EQ(FillWaveFormatEx(&wfx, WAVE_FORMAT_PCM, c.rate, c.bits, c.channels), 0);
        EXPECT_EQ(wfx.wFormatTag, 1);
        EXPECT_EQ(wfx.nChannels, std::uint16_t(c.channels));
        EXPECT_EQ(wfx.nSamplesPerSec, std::uint32_t(c.rate));
        EXPECT_EQ(wfx.wBitsPerSample, c.bits);
        EXPECT_EQ(wfx.nBlockAlign, c.blockAlign);
        EXPECT_EQ(wfx.nAvgBytesPerSec, c.bytesPerSecond);
        EXPECT_EQ(wfx.cbSize, 0);
    }
}

TEST(WaveFormat, FillWaveHeaderBuildsTheCanonicalHeader)
{
    WAVEFORMATEX wfx;
    FillWaveFormatEx(&wfx, WAVE_FORMAT_PCM, 48000, 24, 2);
    WAVE_HEADER header;
    FillWaveHeader(&header, 600000, &wfx, 10);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&header);
    const Bytes bytes(b, b + sizeof header);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk head: 44 - 8 = 36 header bytes, plus the data
    // and 10 trailing bytes, gives 600046.
    EXPECT_EQ(le32(bytes, 4), 600000u + 36 + 10);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 16u);
    // The 16-byte fmt chunk is the start of WAVEFORMATEX without cbSize, so the two can be
    // compared as raw bytes.
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 36),
              Bytes(reinterpret_cast<const std::uint8_t*>(&wfx), reinterpret_cast<const std::uint8_t*>(&wfx) + 16));
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(le32(bytes, 40), 600000u);

    // 2^32 bytes do not fit the 32-bit field. The size must stop at the maximum; plain truncation
    // would give 0.
    FillWaveHeader(&header, 0x100000000ll, &wfx);
    EXPECT_EQ(header.nDataBytes, 0xFFFFFFFFu);
}

} // namespace
} // namespace apetest
