#pragma once
// Decoded audio frames to interleaved little-endian PCM of one fixed format: integer samples
// keep their width (8, 16, 24 or 32 bits), float samples become 16-bit; frames whose rate or
// channels differ from the fixed format go through libswresample, which is drained at the end:
// its own matrix mixes channels down, the soxr engine changes rates where FFmpeg has it, and
// triangular dither is added where the width is reduced.

#include "platform/media/filters/ffmpeg_ptr.h"

#include <cstdint>
#include <vector>

namespace media {

struct PcmFormat {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign() const { return channels * (bits / 8); }
};

// Where converted bytes go: reserve(n) gives room for n more bytes at the end.
class PcmSink {
public:
    virtual BYTE* reserve(std::size_t bytes) = 0;
    virtual void commit(std::size_t bytes) = 0;

protected:
    ~PcmSink() = default;
};

// The PCM format for a decoder as opened: its rate and channel count, and the width by its sample
// format (bits_per_raw_sample tells 24 from 32 within 32-bit integers). channels 0 when unknown.
PcmFormat pcmFormatForDecoder(const AVCodecContext* decoder);

class PcmConverter {
public:
    PcmConverter() = default;
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // [control thread] Fixes the output: format, and the channel layout to produce (layout of the
    // decoder; the default order of format.channels when it has none or another count). dither
    // when format.bits is narrower than the stream's samples.
    void setOutput(const PcmFormat& format, const AVChannelLayout& layout, bool dither = false);
    // [control thread] Drops any resampler state, for a new run.
    void reset();

    // [streaming thread] Appends the frame's samples. S_OK, or a failure for a malformed frame.
    HRESULT convert(const AVFrame* frame, PcmSink& sink);
    // [streaming thread] Appends what the resampler still holds.
    HRESULT drain(PcmSink& sink);

private:
    bool canCopyDirectly(const AVFrame* frame) const;
    HRESULT copyDirectly(const AVFrame* frame, PcmSink& sink);
    HRESULT resample(const AVFrame* frame, PcmSink& sink);
    HRESULT prepareResampler(const AVFrame* frame);
    HRESULT runResampler(const std::uint8_t** input, int inputSamples, PcmSink& sink, int* produced);

    PcmFormat m_format;
    AVChannelLayout m_layout{};
    AVSampleFormat m_resampleFormat = AV_SAMPLE_FMT_NONE;
    bool m_dither = false;

    ff::SwrContextPtr m_swr;
    AVChannelLayout m_swrInLayout{};
    int m_swrInRate = 0;
    int m_swrInFormat = AV_SAMPLE_FMT_NONE;
    std::vector<std::uint8_t> m_wide; // 32-bit samples on their way to 24-bit
};

} // namespace media
