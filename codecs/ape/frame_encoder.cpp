/*
 * Codes one frame of PCM at a time into a FrameBytes. Each frame begins with its checksum and, for
 * silent or equal 16-bit channels, a special code. The samples then pass in batches through the
 * channel transform, the predictors and the level's filters, and the residuals go to one range
 * coder shared by the channels. Adaptive state is reset at the start of a frame and carried from
 * batch to batch within it. The factory at the end picks the arithmetic variant from the format.
 */
#include "codecs/ape/frame_encoder.h"

#include "codecs/ape/nn_filter.h"
#include "codecs/ape/offset_predictor.h"
#include "codecs/ape/range_coder.h"

extern "C" {
#include <libavutil/crc.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace ape {
namespace {

// Blocks read, predicted and coded together; small enough to stay in cache.
constexpr int Batch = 4096;

// Special codes of 16-bit mono and stereo frames.
constexpr std::uint32_t SecondSilent = 1;
constexpr std::uint32_t FirstSilent = 2;
constexpr std::uint32_t PseudoStereo = 4;
// Same value as SecondSilent; the channel count tells the two apart.
constexpr std::uint32_t MonoSilent = 1;

// Takes 16-bit samples in one or two channels. Stereo flags combine: equal channels with sound
// give 4, complete silence gives 1 + 2 + 4 = 7. One silent channel sets only its own flag, and the
// frame is still coded as ordinary stereo.
std::uint32_t specialCode(const std::uint8_t* pcm, std::uint32_t blocks, int channels)
{
    auto sample = [pcm](std::size_t index) {
        return std::int16_t(std::uint16_t(pcm[2 * index] | pcm[2 * index + 1] << 8));
    };
    if (channels == 1) {
        for (std::uint32_t i = 0; i < blocks; ++i)
            if (sample(i) != 0)
                return 0;
        return MonoSilent;
    }
    bool firstSilent = true, secondSilent = true, equal = true;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::int16_t first = sample(2 * std::size_t(i)), second = sample(2 * std::size_t(i) + 1);
        firstSilent &= first == 0;
        secondSilent &= second == 0;
        equal &= first == second;
    }
    return (secondSilent ? SecondSilent : 0) | (firstSilent ? FirstSilent : 0) | (equal ? PseudoStereo : 0);
}

template <int Bits>
inline std::int32_t readSample(const std::uint8_t* p)
{
    // 8-bit samples are unsigned and are centred here, so 128 becomes 0. The 24-bit case fills the
    // upper three bytes, so that the shift back extends the sign: FF FF FF gives -1.
    if constexpr (Bits == 8)
        return std::int32_t(p[0]) - 128;
    else if constexpr (Bits == 16)
        return std::int16_t(std::uint16_t(p[0] | p[1] << 8));
    else if constexpr (Bits == 24)
        return std::int32_t(std::uint32_t(p[0] << 8 | p[1] << 16 | std::uint32_t(p[2]) << 24)) >> 8;
    else
        return std::int32_t(std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24));
}

// Pairs of channels that get the mid/side-style transform (lower index keeps X, higher gets Y).
std::vector<std::pair<int, int>> transformedPairs(int bits, int channels)
{
    if (channels == 2)
        return {{0, 1}};
    // Stereo is paired at every depth, larger layouts only at 16 and 24 bits.
    if (bits != 16 && bits != 24)
        return {};
    if (channels == 4)
        return {{0, 1}, {2, 3}};
    if (channels >= 6) {
        // Channels 2 and 3 stay untransformed here, as do those above 7.
        std::vector<std::pair<int, int>> pairs = {{0, 1}, {4, 5}};
        if (channels >= 8)
            pairs.push_back({6, 7});
        return pairs;
    }
    return {};
}

// Arithmetic of frames coded as mono: FFmpeg wraps the stage-2 sum there even at the top level.
template <Arithmetic A>
constexpr Arithmetic monoArithmetic = A == Arithmetic::Exact ? Arithmetic::ExactRounding : A;

// One instance serves many frames of a single format, keeping its buffers and filters. Samples are
// held per channel, in runs of Batch values, so a batch must not be longer than that.
template <Arithmetic A>
class FrameEncoderImpl final : public FrameEncoder {
public:
    using Sample = SampleOf<A>;

    FrameEncoderImpl(const StreamFormat& format, FrameBytes& out)
        : m_format(format),
          m_out(out),
          m_coder(out),
          m_pairs(transformedPairs(format.bitsPerSample, format.channels)),
          m_values(std::size_t(format.channels) * Batch),
          m_residuals(std::size_t(format.channels) * Batch)
    {
        for (int c = 0; c < format.channels; ++c) {
            Channel& channel = m_channels.emplace_back();
            for (int f = 0; f < format.level.filterCount; ++f)
                channel.filters.push_back(makeNNFilter<A>(format.level.filters[f].order, format.level.filters[f].shift));
        }
    }

    void encode(const std::uint8_t* pcm, std::uint32_t blocks) override
    {
        const std::size_t bytes = std::size_t(blocks) * m_format.blockAlign();
        // The reflected CRC-32 (0xEDB88320) with the usual inversions before and after.
        static const AVCRC* const table = av_crc_get_table(AV_CRC_32_IEEE_LE);
        const std::uint32_t crc = ~av_crc(table, ~0u, pcm, bytes);
        const bool mayBeSpecial = m_format.bitsPerSample == 16 && m_format.channels <= 2;
        const std::uint32_t special = mayBeSpecial ? specialCode(pcm, blocks, m_format.channels) : 0;

        // The CRC gives up its lowest bit to make room for the flag on top: 0x80000001 becomes
        // 0x40000000, or 0xC0000000 when a special code follows.
        m_out.putBigEndian32((crc >> 1) | (special ? 0x80000000u : 0));
        if (special)
            m_out.putBigEndian32(special);

        // Nothing learned from an earlier frame may remain, since frames are coded apart and the
        // bytes must not depend on which encoder took which frame.
        for (Channel& channel : m_channels) {
            channel.predictor.reset();
            for (auto& filter : channel.filters)
                filter->reset();
            channel.residuals.reset();
        }
        m_monoPredictor.reset();
        m_coder.reset();
        m_lastX = 0;

        const bool silent = m_format.channels == 1 ? (special & MonoSilent)
                                                   : (special & (FirstSilent | SecondSilent)) == (FirstSilent | SecondSilent);
        if (!silent) {
            // With equal channels Y is 0 throughout and X equals the first channel, so X alone is
            // coded, as mono.
            const bool xOnly = m_format.channels == 2 && (special & PseudoStereo);
            for (std::uint32_t start = 0; start < blocks; start += Batch) {
                // A frame of 10000 blocks is split into 4096, 4096 and 1808.
                const int n = int(std::min<std::uint32_t>(Batch, blocks - start));
                readBatch(pcm + std::size_t(start) * m_format.blockAlign(), n);
                if (m_format.channels == 2 && !xOnly)
                    codeStereo(n);
                else
                    codeIndependent(n, xOnly ? 1 : m_format.channels);
            }
        }
        m_coder.finish();
    }

private:
    struct Channel {
        OffsetPredictor<A> predictor;
        std::vector<std::unique_ptr<NNFilter<A>>> filters;
        ResidualCoder residuals;
    };

    Sample* values(int c) { return m_values.data() + std::size_t(c) * Batch; }
    Sample* residuals(int c) { return m_residuals.data() + std::size_t(c) * Batch; }

    void readBatch(const std::uint8_t* pcm, int n)
    {
        switch (m_format.bitsPerSample) {
        case 8: readBatchOf<8>(pcm, n); break;
        case 16: readBatchOf<16>(pcm, n); break;
        case 24: readBatchOf<24>(pcm, n); break;
        default: readBatchOf<32>(pcm, n); break;
        }
        for (auto [low, high] : m_pairs) {
            Sample* first = values(low);
            Sample* second = values(high);
            for (int i = 0; i < n; ++i) {
                // Samples 5 and 2 give y = -3 and x = 5 + (-1) = 4, and a decoder gets back 4 -
                // (-1) = 5 and 5 + (-3) = 2. The division must round toward zero as it does here;
                // a shift would give -2. Wrapping keeps the step reversible when 32-bit samples
                // overflow.
                const std::int32_t y = wrap32(std::int64_t(second[i]) - first[i]);
                const std::int32_t x = wrap32(std::int64_t(first[i]) + y / 2);
                first[i] = x;
                second[i] = y;
            }
        }
    }

    template <int Bits>
    void readBatchOf(const std::uint8_t* pcm, int n)
    {
        constexpr int bytes = Bits / 8;
        const int channels = m_format.channels;
        for (int c = 0; c < channels; ++c) {
            Sample* out = values(c);
            const std::uint8_t* p = pcm + c * bytes;
            for (int i = 0; i < n; ++i, p += bytes * channels)
                out[i] = readSample<Bits>(p);
        }
    }

    void finishChannel(Channel& channel, Sample* r, int n)
    {
        for (auto& filter : channel.filters)
            filter->apply(r, n);
    }

    // X is channel 0 and Y channel 1; Y is coded first in each block and is predicted from the
    // previous X, X from the current Y.
    void codeStereo(int n)
    {
        Sample* x = values(0);
        Sample* y = values(1);
        Sample* rx = residuals(0);
        Sample* ry = residuals(1);
        Channel& cx = m_channels[0];
        Channel& cy = m_channels[1];
        // The two predictors are independent chains: one loop lets them overlap.
        Sample lastX = m_lastX;
        for (int i = 0; i < n; ++i) {
            ry[i] = cy.predictor.template residual<true>(y[i], lastX);
            rx[i] = cx.predictor.template residual<true>(x[i], y[i]);
            lastX = x[i];
        }
        // Carried into the next batch, so that batch borders leave no trace in the output.
        m_lastX = lastX;
        for (std::size_t f = 0; f < cy.filters.size(); ++f)
            cy.filters[f]->applyPaired(*cx.filters[f], ry, rx, n);
        // Residuals alternate Y, X for each block because both channels share one range coder.
        for (int i = 0; i < n; ++i) {
            cy.residuals.encode(ry[i], m_coder);
            cx.residuals.encode(rx[i], m_coder);
        }
    }

    void codeIndependent(int n, int channels)
    {
        for (int c = 0; c < channels; ++c) {
            Sample* v = values(c);
            Sample* r = residuals(c);
            Channel& channel = m_channels[c];
            // The types differ only for Exact, which the factory uses for stereo alone. That
            // variant gets here only with equal channels and a channel count of 1, so a single
            // m_monoPredictor is enough.
            if constexpr (A == monoArithmetic<A>) {
                for (int i = 0; i < n; ++i)
                    r[i] = channel.predictor.template residual<false>(v[i], 0);
            } else {
                for (int i = 0; i < n; ++i)
                    r[i] = m_monoPredictor.template residual<false>(v[i], 0);
            }
            finishChannel(channel, r, n);
        }
        // Prediction runs channel by channel, but coding goes block by block across the channels,
        // which fixes the order of the bytes.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                m_channels[c].residuals.encode(residuals(c)[i], m_coder);
    }

    StreamFormat m_format;
    FrameBytes& m_out;
    RangeCoder m_coder;
    std::vector<std::pair<int, int>> m_pairs;
    std::vector<Channel> m_channels;
    // Channel 0's predictor in frames coded as mono, where its arithmetic differs.
    OffsetPredictor<monoArithmetic<A>> m_monoPredictor;
    std::vector<Sample> m_values;
    std::vector<Sample> m_residuals;
    Sample m_lastX = 0;
};

} // namespace

std::unique_ptr<FrameEncoder> makeFrameEncoder(const StreamFormat& format, FrameBytes& out)
{
    // The order of the tests matters: 32-bit audio takes Wide whatever its channel count or level,
    // and only one or two channels get past the second test. The encoder keeps a reference to out,
    // which must therefore outlive it.
    if (format.bitsPerSample == 32)
        return std::make_unique<FrameEncoderImpl<Arithmetic::Wide>>(format, out);
    if (format.channels > 2)
        return std::make_unique<FrameEncoderImpl<Arithmetic::Wrapped>>(format, out);
    if (format.channels == 2 && format.level.level == 5000)
        return std::make_unique<FrameEncoderImpl<Arithmetic::Exact>>(format, out);
    return std::make_unique<FrameEncoderImpl<Arithmetic::ExactRounding>>(format, out);
}

} // namespace ape
