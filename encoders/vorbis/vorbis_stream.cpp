/*
 * Encodes interleaved integer samples to Ogg Vorbis and writes the file page by page. Samples go
 * as floats into libvorbis's analysis buffer, come back as blocks, then as packets, and are
 * gathered into Ogg pages for the output. The library states live in one Codec that start makes
 * and that finish, abandon or a failed start destroys, so encode and finish need a start that
 * succeeded.
 */
#include "encoders/vorbis/vorbis_stream.h"

#include "encoders/common/vorbis_channel_order.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <random>
#include <string>

namespace vesper {

// Each state is cleared in the reverse order of its start, whichever steps were reached.
struct VorbisStream::Codec {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    bool dspStarted = false;
    bool oggStarted = false;

    Codec()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Codec()
    {
        if (oggStarted)
            ogg_stream_clear(&ogg);
        // One flag covers both states. The block was set up on dsp, so it is cleared while dsp
        // still exists.
        if (dspStarted) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The library's structs point at each other and own heap memory, so a copy would free the same
    // memory twice.
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
};

namespace {

// Widens byte by byte, which is right for ASCII only; the callers pass numbers from
// std::to_string.
std::u16string text(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

} // namespace

static_assert(encoders::kVorbisLimits.maxChannels <= encoders::MaxVorbisChannels,
              "the channel order covers every count taken");

VorbisStream::VorbisStream() : EncodeStream(DisplayName, encoders::kVorbisLimits) { }

VorbisStream::~VorbisStream() = default;

void VorbisStream::readSettings()
{
    // The setting is an unsigned DWORD: 0xFFFFFFFF becomes -1 through the signed cast.
    m_quality = static_cast<std::int32_t>(encoders::readChoice(kQualitySetting));
}

std::u16string VorbisStream::start()
{
    m_codec = std::make_unique<Codec>();
    Codec& c = *m_codec;
    // libvorbisenc takes the quality as a fraction from -0.1 to 1.0: setting 5 gives 0.5, setting
    // -1 gives -0.1.
    if (vorbis_encode_init_vbr(&c.info, static_cast<long>(format().channels), static_cast<long>(format().rate),
                               static_cast<float>(m_quality) / 10.0f) != 0) {
        m_codec.reset();
        return u"libvorbisenc has no mode for " + text(std::to_string(format().rate)) + u" Hz, " +
               text(std::to_string(format().channels)) + u" channels at quality " + text(std::to_string(m_quality));
    }
    if (vorbis_analysis_init(&c.dsp, &c.info) != 0) {
        m_codec.reset();
        return u"libvorbis could not start its analysis";
    }
    vorbis_block_init(&c.dsp, &c.block);
    // Set only once dsp and block are both initialised; a failure before this point leaves the
    // destructor only info and comment to clear.
    c.dspStarted = true;
    // Chained streams need distinct serial numbers; a random one keeps files apart.
    ogg_stream_init(&c.ogg, static_cast<int>(std::random_device{}() & 0x7FFFFFFF));
    c.oggStarted = true;

    // Only the vendor string: tags are written after the file is complete.
    ogg_packet id{}, comments{}, books{};
    // Vorbis requires these three header packets in this order, before any audio packet.
    vorbis_analysis_headerout(&c.dsp, &c.comment, &id, &comments, &books);
    ogg_stream_packetin(&c.ogg, &id);
    ogg_stream_packetin(&c.ogg, &comments);
    ogg_stream_packetin(&c.ogg, &books);
    // The audio starts on a page of its own.
    writePages(true);
    return {};
}

bool VorbisStream::encode(const std::int32_t* samples, std::size_t frames)
{
    const unsigned channels = format().channels;
    const auto order = encoders::vorbisChannelOrder(channels);
    const float scale = encoders::floatScale(format().bitsPerSample);
    float** buffer = vorbis_analysis_buffer(&m_codec->dsp, static_cast<int>(frames));
    // Channel by channel: no lookup per sample.
    for (unsigned c = 0; c < channels; ++c) {
        // order[c] is the input position of Vorbis channel c. With 6 channels and order[c] of 2,
        // frame 1 is read from samples[8].
        const std::int32_t* in = samples + order[c];
        float* out = buffer[c];
        for (std::size_t f = 0; f < frames; ++f)
            out[f] = static_cast<float>(in[f * channels]) * scale;
    }
    // Hands over the frames just filled in. A count of 0 means end of stream to libvorbis, so only
    // finish passes it on purpose.
    if (vorbis_analysis_wrote(&m_codec->dsp, static_cast<int>(frames)) != 0)
        return false;
    return drain();
}

bool VorbisStream::finish()
{
    // Zero samples mark the end: the last partial block is analysed and the stream ends.
    const bool finished = vorbis_analysis_wrote(&m_codec->dsp, 0) == 0 && drain() && writePages(true);
    m_codec.reset();
    return finished;
}

void VorbisStream::abandon()
{
    m_codec.reset();
}

bool VorbisStream::drain()
{
    Codec& c = *m_codec;
    // Ends when libvorbis needs more samples for the next block; what is left over waits in dsp
    // for the next encode or for finish.
    while (vorbis_analysis_blockout(&c.dsp, &c.block) == 1) {
        // No packet is taken from the analysis itself, since the bitrate manager hands the packets
        // out below.
        if (vorbis_analysis(&c.block, nullptr) != 0 || vorbis_bitrate_addblock(&c.block) != 0)
            return false;
        ogg_packet packet{};
        while (vorbis_bitrate_flushpacket(&c.dsp, &packet) == 1) {
            ogg_stream_packetin(&c.ogg, &packet);
            if (!writePages(false))
                return false;
        }
    }
    return true;
}

bool VorbisStream::writePages(bool flush)
{
    ogg_page page{};
    // Pageout gives a page only when enough data has gathered, flush gives whatever is waiting.
    while ((flush ? ogg_stream_flush(&m_codec->ogg, &page) : ogg_stream_pageout(&m_codec->ogg, &page)) != 0) {
        output().write(page.header, static_cast<std::size_t>(page.header_len));
        output().write(page.body, static_cast<std::size_t>(page.body_len));
    }
    return !output().failed();
}

} // namespace vesper
