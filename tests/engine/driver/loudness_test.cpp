// The loudness meter against figures the R128 definition gives for generated signals, and the
// ReplayGain fields made of them.

#include "engine/driver/gain_tags.h"
#include "engine/driver/gating_blocks.h"
#include "engine/driver/loudness_meter.h"
#include "engine/driver/true_peak.h"

#include <ebur128.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

WAVEFORMATEX pcmFormat(int rate, int bits, int channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// A sine of peak level dbfs in every channel, as little-endian integer PCM of the format.
std::vector<BYTE> sine(const WAVEFORMATEX& format, double hz, double dbfs, double seconds)
{
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    const int bytes = format.wBitsPerSample / 8;
    const auto frames = static_cast<std::size_t>(seconds * format.nSamplesPerSec);
    std::vector<BYTE> pcm;
    pcm.reserve(frames * format.nBlockAlign);
    const double full = std::ldexp(1.0, format.wBitsPerSample - 1) - 1;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x =
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / format.nSamplesPerSec);
        auto value = static_cast<std::int64_t>(std::lround(x * full));
        if (bytes == 1)
            value += 128;
        for (int channel = 0; channel < format.nChannels; ++channel) {
            for (int b = 0; b < bytes; ++b)
                pcm.push_back(static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * b)));
        }
    }
    return pcm;
}

std::shared_ptr<LoudnessMeter> measured(const WAVEFORMATEX& format, const std::vector<BYTE>& pcm, std::size_t piece)
{
    auto meter = std::make_shared<LoudnessMeter>();
    for (std::size_t at = 0; at < pcm.size(); at += piece)
        meter->pcmWritten(format, pcm.data() + at, std::min(piece, pcm.size() - at));
    return meter;
}

struct SineCase {
    int rate;
    int bits;
    int channels;
    double dbfs;
    // From BS.1770: a 997 Hz sine's K-weighting and the -0.691 offset cancel, so a stereo sine of
    // peak level P gives P LUFS; one channel alone gives 3.01 LU less.
    double lufs;
};

class SineLoudness : public ::testing::TestWithParam<SineCase> { };

TEST_P(SineLoudness, MatchesTheDefinition)
{
    const SineCase c = GetParam();
    const WAVEFORMATEX format = pcmFormat(c.rate, c.bits, c.channels);
    const std::vector<BYTE> pcm = sine(format, 997, c.dbfs, 5);
    // Pieces of 4099 bytes split frames and samples between calls, as a stream may.
    const auto meter = measured(format, pcm, 4099);
    const std::optional<LoudnessFigures> figures = meter->Figures();
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->loudness, c.lufs, 0.05);
    // A sine's true peak is its amplitude.
    EXPECT_NEAR(figures->peak, std::pow(10.0, c.dbfs / 20.0), 0.002);
    // The same samples in one piece give the same figures.
    const auto whole = measured(format, pcm, pcm.size())->Figures();
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->loudness, figures->loudness);
}

INSTANTIATE_TEST_SUITE_P(Formats, SineLoudness,
                         ::testing::Values(SineCase{48000, 16, 2, -20.0, -20.0}, SineCase{44100, 24, 2, -6.0, -6.0},
                                           SineCase{44100, 16, 1, -20.0, -23.01}, SineCase{96000, 32, 2, -12.0, -12.0},
                                           SineCase{22050, 8, 2, -10.0, -10.0}));

TEST(LoudnessMeter, SilenceAndNothingHaveNoFigures)
{
    const WAVEFORMATEX format = pcmFormat(44100, 16, 2);
    EXPECT_FALSE(measured(format, std::vector<BYTE>(44100 * 4 * 3, 0), 8192)->Figures());
    EXPECT_FALSE(LoudnessMeter().Figures());
}

TEST(LoudnessMeter, AFormatChangeMidStreamLeavesNoFigures)
{
    const WAVEFORMATEX first = pcmFormat(44100, 16, 2);
    const WAVEFORMATEX second = pcmFormat(48000, 16, 2);
    LoudnessMeter meter;
    const std::vector<BYTE> a = sine(first, 997, -20, 2);
    const std::vector<BYTE> b = sine(second, 997, -20, 2);
    meter.pcmWritten(first, a.data(), a.size());
    meter.pcmWritten(second, b.data(), b.size());
    EXPECT_FALSE(meter.Figures());
}

TEST(AlbumFigures, GatesTheTracksTogether)
{
    const WAVEFORMATEX format = pcmFormat(48000, 16, 2);
    const auto loud = measured(format, sine(format, 997, -20, 6), 8192);
    const auto quiet = measured(format, sine(format, 997, -30, 6), 8192);
    const auto silent = measured(format, std::vector<BYTE>(48000 * 4, 0), 8192);
    // Equal lengths at -20 and -30 LUFS: the mean of their energies, 10 log10((0.01 + 0.001) / 2).
    const std::optional<LoudnessFigures> album = AlbumFigures({loud, quiet, silent});
    ASSERT_TRUE(album);
    EXPECT_NEAR(album->loudness, 10 * std::log10(0.0055), 0.05);
    EXPECT_NEAR(album->peak, 0.1, 0.002);
    EXPECT_FALSE(AlbumFigures({silent}));
    EXPECT_FALSE(AlbumFigures({}));
}

// Our true peak is the loudness library's own, at every oversampling it uses: on noise with a
// run of alternating samples (whose peak lies between them) and quieter and louder stretches,
// fed in odd pieces.
TEST(TruePeak, IsTheLibrarysOwnFigure)
{
    for (const unsigned rate : {44100u, 48000u, 96000u, 192000u}) {
        SCOPED_TRACE(rate);
        constexpr unsigned kChannels = 2;
        std::mt19937 random(rate);
        std::normal_distribution<float> noise(0.0f, 0.2f);
        std::vector<float> samples(static_cast<std::size_t>(rate) * kChannels * 2);
        float last = 0;
        for (float& sample : samples)
            sample = last = std::clamp(0.7f * last + noise(random), -1.0f, 1.0f);
        for (std::size_t i = 3000; i < 3012; ++i)
            samples[i * kChannels + 1] = i % 2 ? 0.9f : -0.9f;
        // After the first second, quieter, then a run whose samples stay below the peak found so far
        // while its peak between them is the highest: pieces that cannot raise the peak may be
        // skipped, that one may not.
        for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
            samples[i] *= 0.3f;
        const std::size_t late = samples.size() / kChannels * 3 / 4;
        for (std::size_t i = late; i < late + 12; ++i)
            samples[i * kChannels] = i % 2 ? 0.95f : -0.95f;

        ebur128_state* library = ebur128_init(kChannels, rate, EBUR128_MODE_TRUE_PEAK);
        ASSERT_NE(library, nullptr);
        ebur128_add_frames_float(library, samples.data(), samples.size() / kChannels);
        double expected = 0;
        for (unsigned channel = 0; channel < kChannels; ++channel) {
            double peak = 0;
            ebur128_true_peak(library, channel, &peak);
            expected = std::max(expected, peak);
        }
        ebur128_destroy(&library);

        TruePeak ours(rate, kChannels);
        for (std::size_t at = 0; at < samples.size() / kChannels; at += 1001)
            ours.add(samples.data() + at * kChannels, std::min<std::size_t>(1001, samples.size() / kChannels - at));
        EXPECT_NEAR(ours.peak(), expected, 1e-6);
        if (rate < 192000) {
            EXPECT_GT(ours.peak(), 1.0); // the run's peak lies between its samples
        }
    }
}

// Noise whose loudness changes every second (stretches below each gate among them) and differs
// from channel to channel, so the gates and the channel weights both count.
std::vector<float> unevenNoise(unsigned rate, unsigned channels, unsigned seconds, unsigned seed)
{
    constexpr float kLevels[] = {0.5f, 0.05f, 0.9f, 0.0003f, 0.2f, 0.01f, 0.7f};
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<std::size_t>(rate) * seconds * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t second = i / channels / rate;
        const auto channel = static_cast<float>(i % channels);
        samples[i] = noise(random) * kLevels[(second + seed) % std::size(kLevels)] / (1.0f + 0.3f * channel);
    }
    return samples;
}

// Our gating blocks give the loudness library's integrated loudness, one track and several gated
// together, at each channel layout it weights differently and at rates with and without a whole
// number of samples in 100 ms, fed in odd pieces.
TEST(GatingBlocks, GiveTheLibrarysLoudness)
{
    struct Layout {
        unsigned rate;
        unsigned channels;
    };
    for (const Layout layout : {Layout{44100, 2}, Layout{48000, 1}, Layout{22050, 2}, Layout{96000, 4},
                                Layout{44100, 5}, Layout{48000, 6}, Layout{11025, 8}}) {
        SCOPED_TRACE(testing::Message() << layout.rate << " Hz, " << layout.channels << " channels");
        std::vector<GatingBlocks> ours;
        std::vector<ebur128_state*> library;
        for (unsigned track = 0; track < 2; ++track) {
            const std::vector<float> samples = unevenNoise(layout.rate, layout.channels, 5 + 3 * track, track);
            const std::size_t frames = samples.size() / layout.channels;
            library.push_back(ebur128_init(layout.channels, layout.rate, EBUR128_MODE_I));
            ASSERT_NE(library.back(), nullptr);
            ebur128_add_frames_float(library.back(), samples.data(), frames);
            ours.emplace_back(layout.rate, layout.channels);
            ASSERT_TRUE(ours.back().valid());
            for (std::size_t at = 0; at < frames; at += 1237)
                ours.back().add(samples.data() + at * layout.channels, std::min<std::size_t>(1237, frames - at));

            double expected = 0;
            ebur128_loudness_global(library.back(), &expected);
            const std::optional<double> loudness = GatedLoudness({&ours.back().energies()});
            ASSERT_TRUE(loudness);
            EXPECT_NEAR(*loudness, expected, 1e-4);
        }
        double expected = 0;
        ebur128_loudness_global_multiple(library.data(), library.size(), &expected);
        const std::optional<double> album = GatedLoudness({&ours[0].energies(), &ours[1].energies()});
        ASSERT_TRUE(album);
        EXPECT_NEAR(*album, expected, 1e-4);
        for (ebur128_state*& state : library)
            ebur128_destroy(&state);
    }
    EXPECT_FALSE(GatingBlocks(44100, 0).valid());
    EXPECT_FALSE(GatedLoudness({}));
}

std::map<std::string, std::string> asMap(const std::vector<tags::SourceField>& fields)
{
    std::map<std::string, std::string> map;
    for (const auto& f : fields)
        map[f.key] = f.value;
    return map;
}

TEST(GainFields, ReplayGainTwoPointZeroAndOpusR128)
{
    const LoudnessFigures track{-11.48, 0.9885531};
    const LoudnessFigures album{-21.07, 1.02};
    // Empty values remove a field the source may have had.
    EXPECT_EQ(asMap(GainFields(QStringLiteral("/out/a.flac"), track)),
              (std::map<std::string, std::string>{{"REPLAYGAIN_TRACK_GAIN", "-6.52 dB"},
                                                  {"REPLAYGAIN_TRACK_PEAK", "0.988553"},
                                                  {"REPLAYGAIN_REFERENCE_LOUDNESS", "-18.00 LUFS"},
                                                  {"REPLAYGAIN_ALBUM_GAIN", ""},
                                                  {"REPLAYGAIN_ALBUM_PEAK", ""},
                                                  {"R128_TRACK_GAIN", ""},
                                                  {"R128_ALBUM_GAIN", ""}}));
    const auto withAlbum = asMap(GainFields(QStringLiteral("/out/a.MP3"), track, album));
    EXPECT_EQ(withAlbum.at("REPLAYGAIN_ALBUM_GAIN"), "3.07 dB");
    EXPECT_EQ(withAlbum.at("REPLAYGAIN_ALBUM_PEAK"), "1.020000");
    // Opus: Q7.8 relative to -23 LUFS (-1.93 dB is -494, -11.52 dB is -2949), and no ReplayGain fields.
    EXPECT_EQ(asMap(GainFields(QStringLiteral("/out/a.opus"), album, track)),
              (std::map<std::string, std::string>{{"R128_TRACK_GAIN", "-494"},
                                                  {"R128_ALBUM_GAIN", "-2949"},
                                                  {"REPLAYGAIN_TRACK_GAIN", ""},
                                                  {"REPLAYGAIN_TRACK_PEAK", ""},
                                                  {"REPLAYGAIN_REFERENCE_LOUDNESS", ""},
                                                  {"REPLAYGAIN_ALBUM_GAIN", ""},
                                                  {"REPLAYGAIN_ALBUM_PEAK", ""}}));
    // Beyond the 16 bits of the field it is held at their end.
    EXPECT_EQ(asMap(GainFields(QStringLiteral("b.opus"), LoudnessFigures{-200, 0}))["R128_TRACK_GAIN"], "32767");
}

} // namespace
