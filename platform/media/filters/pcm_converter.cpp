/*
 * Turns decoded audio frames into interleaved integer PCM in the format given to setOutput, which
 * has to be called before convert. Each frame either already has the right rate, layout and sample
 * width and is copied, or goes through a libswresample context built when first needed. Both paths
 * ask the sink for space with reserve and state what they filled with commit. Once a resampler
 * exists, later frames keep going through it until drain or reset removes it. After the last frame
 * drain has to be called, or the samples the resampler still holds are lost.
 */
#include "platform/media/filters/pcm_converter.h"

#include "platform/media/media_errors.h"

#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

namespace media {
namespace {

// Expects the packed form: a planar format such as S16P gives false, so callers convert with
// av_get_packed_sample_fmt first.
bool isIntegerFormat(AVSampleFormat packed)
{
    return packed == AV_SAMPLE_FMT_U8 || packed == AV_SAMPLE_FMT_S16 || packed == AV_SAMPLE_FMT_S32
           || packed == AV_SAMPLE_FMT_S64;
}

// 24-bit output keeps the three high bytes of each little-endian 32-bit sample.
void packTo24(const std::uint8_t* in, std::size_t samples, BYTE* out)
{
    for (std::size_t i = 0; i < samples; ++i) {
        // in[0], the lowest byte, is cut off without rounding: 0x12345678 lies in memory as 78 56
        // 34 12 and comes out as 56 34 12.
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
        in += 4;
        out += 3;
    }
}

// Interleaves planar samples of Width bytes; the fixed size lets each copy become one move.
template <std::size_t Width>
void interleave(const std::uint8_t* const* planes, int channels, std::size_t samples, BYTE* out)
{
    for (std::size_t s = 0; s < samples; ++s) {
        for (int c = 0; c < channels; ++c) {
            // Two planes holding L0 L1 and R0 R1 come out as L0 R0 L1 R1.
            std::memcpy(out, planes[c] + s * Width, Width);
            out += Width;
        }
    }
}

void interleaveTo24(const std::uint8_t* const* planes, int channels, std::size_t samples, BYTE* out)
{
    for (std::size_t s = 0; s < samples; ++s) {
        for (int c = 0; c < channels; ++c) {
            packTo24(planes[c] + s * 4, 1, out);
            out += 3;
        }
    }
}

} // namespace

// Chooses the output format from what the opened decoder states before any frame is decoded. Zero
// channels in the result mean that the sample format is not one handled here.
PcmFormat pcmFormatForDecoder(const AVCodecContext* decoder)
{
    PcmFormat format;
    format.channels = decoder->ch_layout.nb_channels;
    format.rate = decoder->sample_rate;
    // Planar and packed variants differ only in arrangement, so the switch needs just the packed
    // names.
    const AVSampleFormat packed = av_get_packed_sample_fmt(decoder->sample_fmt);
    const int raw = decoder->bits_per_raw_sample;
    switch (packed) {
    case AV_SAMPLE_FMT_U8:
        format.bits = 8;
        break;
    case AV_SAMPLE_FMT_S16:
        format.bits = 16;
        break;
    case AV_SAMPLE_FMT_S32:
        // A 20-bit source decoded into 32-bit samples becomes 24-bit output. A raw value of 0
        // means the decoder states no depth, so all 32 bits are kept.
        format.bits = raw > 0 && raw <= 24 ? 24 : 32;
        break;
    case AV_SAMPLE_FMT_S64:
        format.bits = 32;
        break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
        format.bits = 16;
        break;
    default:
        format.channels = 0; // not known until decoding, which is too late for a connection
        break;
    }
    return format;
}

PcmConverter::~PcmConverter()
{
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_uninit(&m_swrInLayout);
}

// Uses the given layout only when it is valid and its channel count equals the format's; otherwise
// FFmpeg's default layout for that count. The closing reset discards a resampler built for the
// previous output along with any samples in it, so call drain first if those are wanted.
void PcmConverter::setOutput(const PcmFormat& format, const AVChannelLayout& layout, bool dither)
{
    m_format = format;
    m_dither = dither;
    av_channel_layout_uninit(&m_layout);
    if (layout.nb_channels == format.channels && av_channel_layout_check(&layout))
        av_channel_layout_copy(&m_layout, &layout);
    else
        av_channel_layout_default(&m_layout, format.channels);
    switch (format.bits) {
    case 8:
        m_resampleFormat = AV_SAMPLE_FMT_U8;
        break;
    case 16:
        m_resampleFormat = AV_SAMPLE_FMT_S16;
        break;
    // libswresample has no packed 24-bit format, so 24-bit output is resampled as 32-bit and
    // narrowed in runResampler.
    default:
        m_resampleFormat = AV_SAMPLE_FMT_S32;
        break;
    }
    reset();
}

void PcmConverter::reset()
{
    m_swr.reset();
    av_channel_layout_uninit(&m_swrInLayout);
    m_swrInRate = 0;
    m_swrInFormat = AV_SAMPLE_FMT_NONE;
}

bool PcmConverter::canCopyDirectly(const AVFrame* frame) const
{
    const auto packed = av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format));
    const int width = av_get_bytes_per_sample(packed) * 8;
    // 24-bit output takes 32-bit samples, which copyDirectly narrows; every other output needs
    // equal widths. Width alone is not enough: float samples are 32 bits wide too, hence the
    // integer test below.
    const bool widthFits = (packed == AV_SAMPLE_FMT_S32 && m_format.bits == 24) || width == m_format.bits;
    return packed != AV_SAMPLE_FMT_S64 && isIntegerFormat(packed) && widthFits && frame->sample_rate == m_format.rate
        && av_channel_layout_compare(&frame->ch_layout, &m_layout) == 0;
}

HRESULT PcmConverter::convert(const AVFrame* frame, PcmSink& sink)
{
    if (frame->nb_samples <= 0)
        return S_OK;
    if (frame->ch_layout.nb_channels <= 0 || !frame->extended_data)
        return VFW_E_INVALID_FILE_FORMAT;
    // With a resampler present even a matching frame goes to resample, since earlier samples may
    // still be inside and must come out first.
    if (!m_swr && canCopyDirectly(frame))
        return copyDirectly(frame, sink);
    return resample(frame, sink);
}

HRESULT PcmConverter::copyDirectly(const AVFrame* frame, PcmSink& sink)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int channels = m_format.channels;
    const std::size_t samples = static_cast<std::size_t>(frame->nb_samples);
    const std::size_t inWidth = static_cast<std::size_t>(av_get_bytes_per_sample(format));
    const std::size_t outWidth = static_cast<std::size_t>(m_format.bits / 8);
    const bool planar = av_sample_fmt_is_planar(format);
    // Packed audio has all its channels in plane 0; planar audio needs one plane per channel.
    for (int c = 0; c < (planar ? channels : 1); ++c)
        if (!frame->extended_data[c])
            return VFW_E_INVALID_FILE_FORMAT;

    const std::size_t total = samples * static_cast<std::size_t>(channels);
    // 1024 stereo samples at 24 bits take 2048 * 3 = 6144 bytes.
    BYTE* out = sink.reserve(total * outWidth);
    if (!out)
        return E_OUTOFMEMORY;
    if (!planar) {
        // The only unequal pair canCopyDirectly lets through is 4 bytes in, 3 bytes out.
        if (inWidth == outWidth)
            std::memcpy(out, frame->extended_data[0], total * outWidth);
        else
            packTo24(frame->extended_data[0], total, out);
    } else {
        const std::uint8_t* const* planes = frame->extended_data;
        switch (outWidth) {
        case 1:
            interleave<1>(planes, channels, samples, out);
            break;
        case 2:
            interleave<2>(planes, channels, samples, out);
            break;
        case 3:
            interleaveTo24(planes, channels, samples, out);
            break;
        default:
            interleave<4>(planes, channels, samples, out);
            break;
        }
    }
    sink.commit(total * outWidth);
    return S_OK;
}

// Keeps the current resampler while the input's rate, format and layout stay the same. A new one
// is stored, with the input it was built for, only after it has initialised.
HRESULT PcmConverter::prepareResampler(const AVFrame* frame)
{
    const bool same = m_swr && m_swrInRate == frame->sample_rate && m_swrInFormat == frame->format
                      && av_channel_layout_compare(&m_swrInLayout, &frame->ch_layout) == 0;
    if (same)
        return S_OK;
    // FFmpeg 5.1 declares the layouts non-const; it does not change them.
    auto* inLayout = const_cast<AVChannelLayout*>(&frame->ch_layout);
    const auto inFormat = static_cast<AVSampleFormat>(frame->format);
    const auto open = [&](bool soxr, ff::SwrContextPtr* out) {
        SwrContext* raw = nullptr;
        int err = swr_alloc_set_opts2(&raw, &m_layout, m_resampleFormat, m_format.rate, inLayout, inFormat,
                                      frame->sample_rate, 0, nullptr);
        // Owned before the error check, so every return from here on frees it.
        ff::SwrContextPtr made(raw);
        if (err < 0)
            return err;
        if (soxr)
            av_opt_set(made.get(), "resampler", "soxr", 0);
        // Like the engine above, this option has to be set before swr_init, which reads it.
        if (m_dither)
            av_opt_set_int(made.get(), "dither_method", SWR_DITHER_TRIANGULAR, 0);
        err = swr_init(made.get());
        if (err >= 0)
            *out = std::move(made);
        return err;
    };
    ff::SwrContextPtr swr;
    // An FFmpeg built without soxr refuses the engine at swr_init: its default resampler then.
    int err = frame->sample_rate != m_format.rate ? open(true, &swr) : -1;
    // Also reached when the rates are equal, where the -1 skips soxr: 48000 to 44100 tries soxr
    // first, a mere format change does not.
    if (err < 0)
        err = open(false, &swr);
    if (err < 0)
        return ff::hresultFromAv(err);
    m_swr = std::move(swr);
    av_channel_layout_uninit(&m_swrInLayout);
    av_channel_layout_copy(&m_swrInLayout, &frame->ch_layout);
    m_swrInRate = frame->sample_rate;
    m_swrInFormat = frame->format;
    return S_OK;
}

HRESULT PcmConverter::resample(const AVFrame* frame, PcmSink& sink)
{
    const bool changes = m_swr && (m_swrInRate != frame->sample_rate || m_swrInFormat != frame->format
                                   || av_channel_layout_compare(&m_swrInLayout, &frame->ch_layout) != 0);
    if (changes) {
        // What the old resampler holds belongs before this frame.
        HRESULT hr = drain(sink);
        if (FAILED(hr))
            return hr;
    }
    HRESULT hr = prepareResampler(frame);
    if (FAILED(hr))
        return hr;
    // The count is not used here: a resampler may take a whole frame and give nothing yet.
    int produced = 0;
    return runResampler(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, sink, &produced);
}

// Feeds one block to the resampler and passes on what comes out. Null input with 0 samples asks
// for what it still holds, which is how drain uses it.
HRESULT PcmConverter::runResampler(const std::uint8_t** input, int inputSamples, PcmSink& sink, int* producedOut)
{
    *producedOut = 0;
    // An upper bound per channel, counting samples held from earlier calls; the real number is
    // known only after swr_convert.
    const int capacity = swr_get_out_samples(m_swr.get(), inputSamples);
    if (capacity < 0)
        return ff::hresultFromAv(capacity);
    if (capacity == 0)
        return S_OK;
    const std::size_t outWidth = static_cast<std::size_t>(m_format.bits / 8);
    const std::size_t channels = static_cast<std::size_t>(m_format.channels);
    const std::size_t maxSamples = static_cast<std::size_t>(capacity) * channels;
    const bool widen = m_format.bits == 24;

    std::uint8_t* target = nullptr;
    BYTE* out = nullptr;
    if (widen) {
        // The 32-bit result needs more room than its 24-bit form, so it goes to a scratch buffer
        // and the sink is asked for space once the count is known.
        m_wide.resize(maxSamples * 4);
        target = m_wide.data();
    } else {
        out = sink.reserve(maxSamples * outWidth);
        if (!out)
            return E_OUTOFMEMORY;
        target = out;
    }
    const int produced = swr_convert(m_swr.get(), &target, capacity, input, inputSamples);
    if (produced < 0)
        return ff::hresultFromAv(produced);
    const std::size_t samples = static_cast<std::size_t>(produced) * channels;
    if (widen && samples > 0) {
        out = sink.reserve(samples * 3);
        if (!out)
            return E_OUTOFMEMORY;
        packTo24(m_wide.data(), samples, out);
    }
    // Commits what was produced, not what was reserved: with room for 1100 stereo 16-bit samples
    // and 1088 produced, 4352 of 4400 bytes.
    if (samples > 0)
        sink.commit(samples * outWidth);
    *producedOut = produced;
    return S_OK;
}

HRESULT PcmConverter::drain(PcmSink& sink)
{
    if (!m_swr)
        return S_OK;
    int produced = 0;
    // Repeats until a pass gives nothing, as one call need not empty the resampler.
    do {
        HRESULT hr = runResampler(nullptr, 0, sink, &produced);
        if (FAILED(hr))
            return hr;
    } while (produced > 0);
    // The next frame then starts afresh and may be copied directly again. A second drain does
    // nothing.
    m_swr.reset();
    return S_OK;
}

} // namespace media
