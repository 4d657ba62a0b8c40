/*
 * Drives the compressor through its whole call sequence and decodes the result independently with
 * the FFmpeg libraries, so tests can compare PCM with PCM. Encoding takes PCM in memory, feeds it
 * in chunks and leaves a file; decoding opens that file, sends its packets to the APE decoder and
 * collects the frames as interleaved bytes. Small helpers move raw files and hash them. Failures
 * are thrown as exceptions, so a caller that gets a result back has a complete one.
 */
#include "codecs/ape/test_media.h"

#include "codecs/ape/ape_compress.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/md5.h>
}

namespace apetest {
namespace {

// FFmpeg's free functions take the address of a pointer in order to null it. Here they null only
// the deleter's own copy, as unique_ptr is already letting go of its pointer.
struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Appends the frame's planar samples interleaved, in the file's width.
void appendFrame(const AVFrame& frame, int bits, Bytes& out)
{
    const int channels = frame.ch_layout.nb_channels;
    for (int i = 0; i < frame.nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            // extended_data reaches every channel's plane, whereas data has a fixed number of
            // slots.
            const std::uint8_t* plane = frame.extended_data[c];
            switch (frame.format) {
            case AV_SAMPLE_FMT_U8P:
                out.push_back(plane[i]);
                break;
            case AV_SAMPLE_FMT_S16P:
                out.insert(out.end(), plane + 2 * i, plane + 2 * i + 2);
                break;
            case AV_SAMPLE_FMT_S32P: {
                // 24-bit audio comes left-aligned in 32 bits.
                const std::uint8_t* s = plane + 4 * i;
                // The lowest byte is padding and is skipped: 0x123456 arrives as 00 56 34 12 and
                // is stored as 56 34 12. This and the plain copies assume a little-endian host.
                if (bits == 24)
                    out.insert(out.end(), s + 1, s + 4);
                else
                    out.insert(out.end(), s, s + 4);
                break;
            }
            default:
                throw std::runtime_error("unexpected decoder sample format");
            }
        }
    }
}

} // namespace

void writeRaw(const std::filesystem::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // One check covers both steps, because a failed open also leaves the stream in a failed state.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // The stream-buffer iterator reads bytes unformatted, so whitespace is kept; an empty file
    // gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string md5Hex(const Bytes& data)
{
    std::uint8_t digest[16];
    av_md5_sum(digest, data.data(), data.size());
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

// Throws on the first nonzero result. The compressor is then destroyed without a successful
// Finish. chunkBytes is the loop's step and must be above zero.
void compress(const std::filesystem::path& output, const Bytes& pcm, const PcmFormat& format, int level,
              std::size_t chunkBytes, int threads)
{
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    WAVEFORMATEX wfx;
    FillWaveFormatEx(&wfx, WAVE_FORMAT_PCM, format.rate, format.bits, format.channels);
    const std::u16string name = output.u16string();
    // Has to come before Start, which fixes the thread count.
    int result = compressor->SetNumberOfThreads(threads);
    if (result)
        throw std::runtime_error("SetNumberOfThreads failed: " + std::to_string(result));
    result = compressor->Start(name.c_str(), &wfx, MAX_AUDIO_BYTES_UNKNOWN, level, nullptr,
                               CREATE_WAV_HEADER_ON_DECOMPRESSION);
    if (result)
        throw std::runtime_error("Start failed: " + std::to_string(result));
    for (std::size_t at = 0; at < pcm.size(); at += chunkBytes) {
        // The last chunk may be short: 5000 bytes in steps of 2048 go as 2048, 2048 and 904. Empty
        // PCM makes no AddData call at all.
        const std::size_t n = std::min(chunkBytes, pcm.size() - at);
        if ((result = compressor->AddData(pcm.data() + at, std::int64_t(n))))
            throw std::runtime_error("AddData failed: " + std::to_string(result));
    }
    if ((result = compressor->Finish(nullptr, 0, 0)))
        throw std::runtime_error("Finish failed: " + std::to_string(result));
}

Decoded decodeWithFfmpeg(const std::filesystem::path& file)
{
    AVFormatContext* rawFormat = nullptr;
    int rc = avformat_open_input(&rawFormat, file.c_str(), nullptr, nullptr);
    if (rc < 0)
        throw std::runtime_error("cannot open " + file.string() + ": " + averror(rc));
    // Ownership is taken only now, because avformat_open_input frees the context itself when it
    // fails.
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0)
        throw std::runtime_error("no stream info: " + averror(rc));
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        throw std::runtime_error("no audio stream");
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec || stream->codecpar->codec_id != AV_CODEC_ID_APE)
        throw std::runtime_error("not an APE stream");
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    // Checks each frame's CRC and turns a mismatch into an error; without this, damaged audio
    // could come back as if decoded.
    decoder->err_recognition = AV_EF_CRCCHECK | AV_EF_EXPLODE;
    if ((rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0)
        throw std::runtime_error("cannot open decoder: " + averror(rc));

    Decoded result;
    result.rate = stream->codecpar->sample_rate;
    result.channels = stream->codecpar->ch_layout.nb_channels;
    result.bits = stream->codecpar->bits_per_coded_sample;
    // Converts from the stream's time base to units of one sample, so callers can compare it with
    // a block count.
    result.durationSamples = av_rescale_q(stream->duration, stream->time_base, AVRational{1, result.rate});

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    auto receiveAll = [&] {
        while ((rc = avcodec_receive_frame(decoder.get(), frame.get())) == 0) {
            appendFrame(*frame, result.bits, result.pcm);
            av_frame_unref(frame.get());
        }
        // EAGAIN means the decoder wants another packet and EOF that it is fully drained; both end
        // the loop normally.
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
            throw std::runtime_error("decoding failed: " + averror(rc));
    };
    while ((rc = av_read_frame(format.get(), packet.get())) >= 0) {
        if (packet->stream_index == index) {
            if ((rc = avcodec_send_packet(decoder.get(), packet.get())) < 0)
                throw std::runtime_error("decoding failed: " + averror(rc));
            // Emptying the decoder after each packet makes sure that it can accept the next one.
            receiveAll();
        }
        av_packet_unref(packet.get());
    }
    // The read loop stops on any negative code, and only end of file means that the whole stream
    // was read.
    if (rc != AVERROR_EOF)
        throw std::runtime_error("reading failed: " + averror(rc));
    // A null packet tells the decoder that no more input comes, so the last call can collect the
    // frames it still holds.
    avcodec_send_packet(decoder.get(), nullptr);
    receiveAll();
    return result;
}

} // namespace apetest
