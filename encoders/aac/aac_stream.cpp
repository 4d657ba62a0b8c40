/*
 * Takes the stored bit rate in readSettings and applies it to the codec context in configure.
 */
#include "encoders/aac/aac_stream.h"

namespace ambrine {

AacStream::AacStream() : M4aStream(DisplayName, encoders::kAacLimits, "aac") { }

AacStream::~AacStream() = default;

void AacStream::readSettings() { m_kbps = encoders::readChoice(kBitRateSetting); }

std::u16string AacStream::configure(AVCodecContext& context)
{
    context.sample_fmt = AV_SAMPLE_FMT_FLTP;
    // The setting is in kbit/s, the context takes bit/s: 192 becomes 192000.
    context.bit_rate = static_cast<std::int64_t>(m_kbps) * 1000;
    return {};
}

} // namespace ambrine
