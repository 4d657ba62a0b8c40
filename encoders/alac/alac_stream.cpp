/*
 * Chooses the ALAC sample format from the source width.
 */
#include "encoders/alac/alac_stream.h"

namespace alabast {

AlacStream::AlacStream() : M4aStream(DisplayName, encoders::kAlacLimits, "alac") { }

AlacStream::~AlacStream() = default;

std::u16string AlacStream::configure(AVCodecContext& context)
{
    // A 24-bit source gives S32P with 24 raw bits; an 8-bit one gives S16P with 16.
    const bool wide = format().bitsPerSample > 16;
    context.sample_fmt = wide ? AV_SAMPLE_FMT_S32P : AV_SAMPLE_FMT_S16P;
    context.bits_per_raw_sample = wide ? 24 : 16;
    return {};
}

} // namespace alabast
