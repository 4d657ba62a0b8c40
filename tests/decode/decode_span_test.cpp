// DecodeGraph with a span: images of white noise (every sample differs from its neighbours, so a
// cut one sample off shows) made in the test as WAV, FLAC and APE in 16 and 24 bits, as WavPack,
// and as lossy or coarsely timed files; the tracks cut from each are compared with the image
// decoded whole.

#include "codecs/ape/test_media.h"
#include "decode/graph_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kImageFrames = 12 * 75; // 12 s in CD frames
constexpr std::int64_t kEnd = DecodeSpan::kToTheEnd;

std::string noise(int seed) { return "-f lavfi -i anoisesrc=d=12:c=white:a=0.6:seed=" + std::to_string(seed); }

// Each image made once per run; the APE ones by our compressor from the WAV image's samples.
std::filesystem::path image(const std::string& name)
{
    static const std::map<std::string, std::string> recipes = {
        {"16.wav", noise(1) + " -ac 2 -ar 44100 -c:a pcm_s16le"},
        {"24.wav", noise(2) + " -ac 2 -ar 44100 -c:a pcm_s24le"},
        {"16.flac", noise(3) + " -ac 2 -ar 44100 -c:a flac -sample_fmt s16"},
        {"24.flac", noise(4) + " -ac 2 -ar 44100 -c:a flac -sample_fmt s32 -bits_per_raw_sample 24"},
        {"16.wv", noise(10) + " -ac 2 -ar 44100 -c:a wavpack -sample_fmt s16p"},
        {"160k.mp3", noise(5) + " -ac 2 -ar 44100 -c:a libmp3lame -b:a 160k"},
        {"vbr.mp3", noise(6) + " -ac 2 -ar 44100 -c:a libmp3lame -q:a 2"},
        {"48k.opus", noise(7) + " -ac 2 -c:a libopus"},
        {"aac.m4a", noise(8) + " -ac 2 -ar 44100 -c:a aac"},
        {"ms.mka", noise(9) + " -ac 2 -ar 44100 -c:a flac"},
    };
    static const std::filesystem::path dir = testenv::makeTempDir("span-images");
    const auto path = dir / name;
    if (std::filesystem::exists(path))
        return path;
    if (path.extension() == ".ape") {
        const int bits = name.starts_with("24") ? 24 : 16;
        const auto wav = image(std::to_string(bits) + ".wav");
        apetest::compress(path, fixtures::ffmpegPcm(wav, bits == 24 ? "s24le" : "s16le"), {kRate, bits, 2}, 2000);
    } else {
        fixtures::linkShared(recipes.at(name), path);
    }
    return path;
}

struct Decoded {
    LONG code = 0;
    LONG_PTR reason = 0;
    long long statedMs = -1;
    std::vector<std::uint8_t> samples;
    int blockAlign = 0;
    int rate = 0;
};

class DecodeSpanTest : public GraphFixture {
protected:
    // Build, Run, take events until the end, Stop, Clear; the WAV's samples when it completed.
    Decoded decode(const std::filesystem::path& source, const DecodeSpan& span, const PcmOutputFormat& format = {})
    {
        Decoded result;
        const auto wav = m_out / "out.wav";
        const HRESULT built = m_graph->Build(wide(source), wide(wav), nullptr, format, span);
        EXPECT_EQ(built, S_OK);
        if (FAILED(built))
            return result;
        EXPECT_EQ(m_graph->Run(nullptr), S_OK);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (result.code == 0 && std::chrono::steady_clock::now() < deadline) {
            LONG code = 0;
            LONG_PTR param = 0;
            if (m_graph->TakeEvent(&code, &param) != S_OK) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (code == EC_STATED_LENGTH)
                result.statedMs = static_cast<long long>(param);
            else if (code == EC_COMPLETE || isAbortEvent(code))
                result = {code, param, result.statedMs, {}, 0, 0};
        }
        m_graph->Stop();
        m_graph->Clear();
        if (result.code == EC_COMPLETE) {
            auto parsed = fixtures::parseWav(fixtures::readAll(wav));
            EXPECT_TRUE(parsed);
            if (parsed) {
                result.samples = std::move(parsed->samples);
                result.blockAlign = parsed->blockAlign;
                result.rate = parsed->rate;
            }
        }
        return result;
    }
};

// The bytes of the whole decode that the span holds.
std::vector<std::uint8_t> slice(const Decoded& whole, const DecodeSpan& span)
{
    const auto from = static_cast<std::size_t>(span.firstSample(whole.rate) * whole.blockAlign);
    const std::size_t to = span.end == kEnd ? whole.samples.size()
                                            : static_cast<std::size_t>(span.endSample(whole.rate) * whole.blockAlign);
    if (from > whole.samples.size() || to > whole.samples.size() || to < from)
        return {};
    return {whole.samples.begin() + static_cast<std::ptrdiff_t>(from),
            whole.samples.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Tracks as a sheet gives them: the first from 0, odd frames, each meeting the next, the last to
// the end; joined they are the whole image.
const DecodeSpan kTracks[] = {{0, 301}, {301, 377}, {377, 602}, {602, 899}, {899, kEnd}};

TEST_F(DecodeSpanTest, LosslessTracksAreExactlyTheirPartOfTheImageAndJoinIntoIt)
{
    for (const char* name : {"16.wav", "24.wav", "16.flac", "24.flac", "16.ape", "24.ape", "16.wv"}) {
        SCOPED_TRACE(name);
        const auto source = image(name);
        const Decoded whole = decode(source, {});
        ASSERT_EQ(whole.code, EC_COMPLETE);
        ASSERT_EQ(whole.samples.size() / whole.blockAlign, 12u * kRate);
        std::vector<std::uint8_t> joined;
        for (const DecodeSpan& span : kTracks) {
            SCOPED_TRACE(testing::Message() << "frames " << span.start << " to " << span.end);
            const Decoded track = decode(source, span);
            ASSERT_EQ(track.code, EC_COMPLETE) << std::hex << track.reason;
            const std::int64_t end = span.end == kEnd ? 12 * kRate : span.endSample(kRate);
            EXPECT_EQ(static_cast<std::int64_t>(track.samples.size()),
                      (end - span.firstSample(kRate)) * whole.blockAlign);
            EXPECT_TRUE(track.samples == slice(whole, span));
            EXPECT_EQ(track.statedMs, span.lengthMs(12000));
            joined.insert(joined.end(), track.samples.begin(), track.samples.end());
        }
        EXPECT_TRUE(joined == whole.samples);
    }
}

// Lossy decoders settle only after some audio, so the source reads from a little before the span;
// a stream in milliseconds (Matroska) or one whose demuxer guesses times after a seek (MP4) is read
// from its beginning.
TEST_F(DecodeSpanTest, LossyAndCoarselyTimedTracksHoldTheSamplesTheWholeDecodeHasThere)
{
    for (const char* name : {"160k.mp3", "vbr.mp3", "48k.opus", "aac.m4a", "ms.mka"}) {
        SCOPED_TRACE(name);
        const auto source = image(name);
        const Decoded whole = decode(source, {});
        ASSERT_EQ(whole.code, EC_COMPLETE);
        for (const DecodeSpan& span :
             {DecodeSpan{0, 151}, DecodeSpan{151, 452}, DecodeSpan{452, 898}, DecodeSpan{823, kEnd}}) {
            SCOPED_TRACE(testing::Message() << "frames " << span.start << " to " << span.end);
            const Decoded track = decode(source, span);
            ASSERT_EQ(track.code, EC_COMPLETE) << std::hex << track.reason;
            const auto expected = slice(whole, span);
            ASSERT_EQ(track.samples.size(), expected.size());
            EXPECT_TRUE(track.samples == expected);
        }
    }
}

// The span is of the source's samples; the format asked for is made of them, the resampler
// drained at the span's end as at a file's.
TEST_F(DecodeSpanTest, AnotherRateIsMadeFromTheCutSamples)
{
    const DecodeSpan span{301, 602};
    const Decoded track = decode(image("24.flac"), span, {48000, 16, 0});
    ASSERT_EQ(track.code, EC_COMPLETE);
    EXPECT_EQ(track.rate, 48000);
    const double expected = double(span.endSample(kRate) - span.firstSample(kRate)) * 48000 / kRate;
    EXPECT_NEAR(double(track.samples.size()) / track.blockAlign, expected, 4.0);
}

TEST_F(DecodeSpanTest, ASpanOutsideTheAudioAbortsWithItsOwnReason)
{
    struct Case {
        DecodeSpan span;
        HRESULT reason;
    };
    const Case cases[] = {
        {{kImageFrames, kEnd}, MEDIA_E_SPAN_STARTS_PAST_END},
        {{kImageFrames + 75 * 60, kImageFrames + 75 * 61}, MEDIA_E_SPAN_STARTS_PAST_END},
        {{kImageFrames - 75, kImageFrames + 1}, MEDIA_E_SPAN_ENDS_PAST_END},
    };
    for (const char* name : {"16.flac", "24.wav", "16.ape", "160k.mp3"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " frames " << c.span.start << " to " << c.span.end);
            const Decoded track = decode(image(name), c.span);
            EXPECT_EQ(track.code, EC_ERRORABORT);
            EXPECT_EQ(static_cast<HRESULT>(track.reason), c.reason);
        }
    }
}

TEST_F(DecodeSpanTest, ASpanThatIsNoSpanIsRefusedAtBuild)
{
    for (const DecodeSpan& span : {DecodeSpan{-1, kEnd}, DecodeSpan{10, 10}, DecodeSpan{10, 5}, DecodeSpan{0, 5, 0}}) {
        EXPECT_EQ(m_graph->Build(wide(image("16.flac")), wide(m_out / "x.wav"), nullptr, {}, span), E_INVALIDARG);
        EXPECT_FALSE(std::filesystem::exists(m_out / "x.wav"));
    }
}

} // namespace
