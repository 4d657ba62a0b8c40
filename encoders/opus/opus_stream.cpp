#include "encoders/opus/opus_stream.h"

#include "encoders/common/vorbis_channel_order.h"

#include <random>
#include <string_view>

namespace opaline {
namespace {

std::u16string ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

struct CommentsDestroy {
    void operator()(OggOpusComments* comments) const { ope_comments_destroy(comments); }
};

} // namespace

static_assert(encoders::kOpusLimits.maxChannels <= encoders::MaxVorbisChannels,
              "the channel order covers every count taken");

OpusStream::OpusStream() : EncodeStream(DisplayName, encoders::kOpusLimits) { }

OpusStream::~OpusStream() = default;

void OpusStream::readSettings()
{
    m_kbps = encoders::readChoice(kBitRateSetting);
}

std::u16string OpusStream::start()
{
    // Only the vendor string: tags are written after the file is complete.
    std::unique_ptr<OggOpusComments, CommentsDestroy> comments(ope_comments_create());
    if (!comments)
        return u"out of memory";
    const OpusEncCallbacks callbacks{&OpusStream::writeBytes, &OpusStream::closeOutput};
    const int family = format().channels <= 2 ? 0 : 1;
    int error = OPE_OK;
    m_encoder.reset(ope_encoder_create_callbacks(&callbacks, this, comments.get(), static_cast<opus_int32>(format().rate),
                                                 static_cast<int>(format().channels), family, &error));
    m_framesEncoded = 0;
    if (!m_encoder)
        return u"libopusenc refused the stream (" + ascii(ope_strerror(error)) + u")";
    // libopusenc draws the serial from rand(), which nothing seeds: every run repeats the same
    // serials, which players and muxers that chain or join streams trip over.
    error = ope_encoder_ctl(m_encoder.get(),
                            OPE_SET_SERIALNO(static_cast<opus_int32>(std::random_device{}() & 0x7FFFFFFF)));
    if (error != OPE_OK) {
        m_encoder.reset();
        return u"libopusenc refused a serial number (" + ascii(ope_strerror(error)) + u")";
    }
    error = ope_encoder_ctl(m_encoder.get(), OPUS_SET_BITRATE(static_cast<opus_int32>(m_kbps * 1000)));
    if (error != OPE_OK) {
        m_encoder.reset();
        return u"libopusenc refused " + ascii(std::to_string(m_kbps)) + u" kbit/s (" + ascii(ope_strerror(error)) + u")";
    }
    // Free VBR, as opusenc encodes a rate: the library constrains it by default, which spends about
    // 1.4 % more bits on music for no audible gain.
    if (ope_encoder_ctl(m_encoder.get(), OPUS_SET_VBR_CONSTRAINT(0)) != OPE_OK) {
        m_encoder.reset();
        return u"libopusenc refused free VBR";
    }
    return {};
}

bool OpusStream::encode(const std::int32_t* samples, std::size_t frames)
{
    const unsigned channels = format().channels;
    const auto order = encoders::vorbisChannelOrder(channels);
    const float scale = encoders::floatScale(format().bitsPerSample);
    m_float.resize(frames * channels);
    float* out = m_float.data();
    // Loops without a lookup per sample, which the compiler turns into vector code.
    if (channels <= 2) {
        for (std::size_t i = 0; i < frames * channels; ++i)
            out[i] = static_cast<float>(samples[i]) * scale;
    } else {
        for (unsigned c = 0; c < channels; ++c)
            for (std::size_t f = 0; f < frames; ++f)
                out[f * channels + c] = static_cast<float>(samples[f * channels + order[c]]) * scale;
    }
    m_framesEncoded += frames;
    return ope_encoder_write_float(m_encoder.get(), m_float.data(), static_cast<int>(frames)) == OPE_OK;
}

bool OpusStream::finish()
{
    // libopusenc 0.2.1 may abort draining a stream that has no audio at all: an empty stream
    // gets one sample frame of silence, so its file is a valid, silent Ogg Opus stream.
    if (m_framesEncoded == 0) {
        const std::vector<float> silence(format().channels, 0.0f);
        if (ope_encoder_write_float(m_encoder.get(), silence.data(), 1) != OPE_OK) {
            m_encoder.reset();
            return false;
        }
    }
    // Encodes what is buffered, the padding of the last frame included, and ends the stream.
    const bool drained = ope_encoder_drain(m_encoder.get()) == OPE_OK;
    m_encoder.reset();
    return drained;
}

void OpusStream::abandon()
{
    m_encoder.reset();
}

int OpusStream::writeBytes(void* self, const unsigned char* data, opus_int32 length)
{
    base::OutputFile& file = static_cast<OpusStream*>(self)->output();
    file.write(data, static_cast<std::size_t>(length));
    return file.failed() ? 1 : 0;
}

int OpusStream::closeOutput(void*)
{
    // The file is the stream's: it closes it after the drain.
    return 0;
}

} // namespace opaline
