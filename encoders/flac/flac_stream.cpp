/*
 * Encodes interleaved PCM into one FLAC stream with libFLAC. start configures a new encoder,
 * encode sorts samples into one plane per channel, and handOver passes the planes on once enough
 * frames have gathered. libFLAC returns its output through the static callbacks, which reach the
 * object's output file through the self pointer. finish flushes the remainder and completes the
 * stream, while abandon drops what is still gathered; both release the encoder.
 */
#include "encoders/flac/flac_stream.h"


#include <FLAC/format.h>

#include <string_view>

namespace flaxen {
namespace {

// The widest samples the FFmpeg FLAC decoder we ship decodes.
constexpr unsigned WidestBits = 24;

// Widens char by char, which is right only for ASCII text such as libFLAC's status strings.
std::u16string ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

// m_planePointers has FLAC__MAX_CHANNELS slots and handOver fills one per channel, so the accepted
// channel limit must match libFLAC's.
static_assert(encoders::kFlacLimits.maxRate == FLAC__MAX_SAMPLE_RATE
              && encoders::kFlacLimits.maxChannels == FLAC__MAX_CHANNELS);

FlacStream::FlacStream() : EncodeStream(DisplayName, encoders::kFlacLimits) { }

FlacStream::~FlacStream() = default;

void FlacStream::readSettings()
{
    m_level = encoders::readChoice(kLevelSetting);
}

std::u16string FlacStream::start()
{
    m_gathered = 0;
    m_encoder.reset(FLAC__stream_encoder_new());
    if (!m_encoder)
        return u"out of memory";
    FLAC__StreamEncoder* e = m_encoder.get();
    const unsigned bits = format().bitsPerSample > WidestBits ? WidestBits : format().bitsPerSample;
    // A 32-bit source gives 32 - 24 = 8 bits to drop; sources of up to 24 bits give 0, and the
    // shift in encode changes nothing.
    m_dropBits = format().bitsPerSample - bits;
    // All settings must precede the init call, because libFLAC refuses changes to an initialized
    // encoder.
    FLAC__stream_encoder_set_channels(e, format().channels);
    FLAC__stream_encoder_set_bits_per_sample(e, bits);
    FLAC__stream_encoder_set_sample_rate(e, format().rate);
    FLAC__stream_encoder_set_compression_level(e, m_level);
    // Rates beyond the streamable subset are still valid FLAC.
    FLAC__stream_encoder_set_streamable_subset(e, FLAC__format_sample_rate_is_subset(format().rate));
    const FLAC__StreamEncoderInitStatus status =
        FLAC__stream_encoder_init_stream(e, &FlacStream::writeBytes, &FlacStream::seekTo, &FlacStream::tell, nullptr, this);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        m_encoder.reset();
        return u"libFLAC refused the stream (" + ascii(FLAC__StreamEncoderInitStatusString[status]) + u")";
    }
    return {};
}

bool FlacStream::encode(const std::int32_t* samples, std::size_t frames)
{
    // Gathered in planes, one per channel as libFLAC keeps them, and handed over a block at a time:
    // its own split of interleaved samples, and calls of a few hundred frames, cost more.
    const unsigned channels = format().channels;
    m_planes.resize(channels);
    for (unsigned channel = 0; channel < channels; ++channel) {
        std::vector<FLAC__int32>& plane = m_planes[channel];
        // Frames gathered by earlier calls stay at the front and new ones are appended. With 4000
        // gathered, 500 more make 4500, which reaches 4096 and goes out whole in one call.
        plane.resize(m_gathered + frames);
        const std::int32_t* in = samples + channel;
        for (std::size_t i = m_gathered; i < plane.size(); ++i, in += channels)
            plane[i] = *in >> m_dropBits;
    }
    m_gathered += frames;
    return m_gathered < kGatheredFrames || handOver();
}

bool FlacStream::handOver()
{
    if (m_gathered == 0)
        return true;
    for (std::size_t channel = 0; channel < m_planes.size(); ++channel)
        m_planePointers[channel] = m_planes[channel].data();
    const auto frames = static_cast<uint32_t>(m_gathered);
    // Cleared before the call, so these frames are not handed over again even if libFLAC fails;
    // the planes keep their memory for the next block.
    m_gathered = 0;
    return FLAC__stream_encoder_process(m_encoder.get(), m_planePointers.data(), frames);
}

bool FlacStream::finish()
{
    // The encoder is finished even when this fails, but success needs both results. The output
    // file must still be open, as finishing writes and seeks through the callbacks.
    const bool handedOver = handOver();
    // Writes the last block, then seeks back to fill in STREAMINFO (sample count, MD5).
    const bool finished = FLAC__stream_encoder_finish(m_encoder.get());
    m_encoder.reset();
    return handedOver && finished;
}

void FlacStream::abandon()
{
    m_gathered = 0;
    m_encoder.reset();
}

FLAC__StreamEncoderWriteStatus FlacStream::writeBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                      size_t bytes, uint32_t, uint32_t, void* self)
{
    base::OutputFile& file = static_cast<FlacStream*>(self)->output();
    file.write(buffer, bytes);
    // The write's outcome is read from the file's failed state; a fatal status makes libFLAC stop
    // encoding.
    return file.failed() ? FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR : FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus FlacStream::seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self)
{
    return static_cast<FlacStream*>(self)->output().seek(offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                 : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}

FLAC__StreamEncoderTellStatus FlacStream::tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self)
{
    // A negative position means failure, and *offset is then left unwritten.
    const std::int64_t position = static_cast<FlacStream*>(self)->output().position();
    if (position < 0)
        return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(position);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

} // namespace flaxen
