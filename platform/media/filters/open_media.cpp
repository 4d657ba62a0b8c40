#include "platform/media/filters/open_media.h"

#include "platform/base/utf.h"
#include "platform/media/media_errors.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <array>
#include <sys/stat.h>

namespace media {
namespace {

// Demuxers that follow references: playlists and manifests (hls, dash, imf, webm_dash_manifest),
// scripts (concat, avisynth, vapoursynth), session descriptions (sdp, rtsp, rtp) and file sequences
// (image2, which expands a name into numbered files).
constexpr std::array kRefusedDemuxers = {
    std::string_view("hls"),         std::string_view("applehttp"),   std::string_view("dash"),
    std::string_view("imf"),         std::string_view("webm_dash_manifest"),
    std::string_view("concat"),      std::string_view("avisynth"),    std::string_view("vapoursynth"),
    std::string_view("sdp"),         std::string_view("rtsp"),        std::string_view("rtp"),
    std::string_view("image2"),
};

// Options for every open: the file protocol only, and no external data references in QuickTime
// files (off by default; stated so a later default cannot turn it on).
void setSafeOptions(ff::Dictionary& options)
{
    options.set("protocol_whitelist", "file");
    options.set("enable_drefs", "0");
}

// Library settings for every host, made once. A damaged file would otherwise print a line per bad
// frame on the terminal, even for frames that are passed over and cost nothing; the row's state
// tells the user the outcome. A host that chose its own level keeps it.
// A size field in a header is believed by the demuxers: a 300-byte WAV whose tag claims 1.6 GB
// made the library allocate and clear that much (seconds of work, gigabytes of memory) before it
// found the file short. No audio file needs one block that large; refused, the open fails at once.
constexpr size_t kLargestLibraryBlock = size_t(512) << 20;

void prepareLibrary()
{
    static const bool done = [] {
        if (av_log_get_level() == AV_LOG_INFO)
            av_log_set_level(AV_LOG_FATAL);
        av_max_alloc(kLargestLibraryBlock);
        return true;
    }();
    (void)done;
}

// Why the source did not open, from an FFmpeg error: the system's own reason where the common
// codes do not say it.
HRESULT openFailure(int error)
{
    const HRESULT hr = ff::hresultFromAv(error);
    return hr == E_FAIL && error < 0 && error > -4096 ? sourceOpenError(-error) : hr;
}

} // namespace

bool isRefusedDemuxer(std::string_view names)
{
    while (!names.empty()) {
        const auto comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        for (std::string_view refused : kRefusedDemuxers)
            if (name == refused)
                return true;
        if (comma == std::string_view::npos)
            break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

HRESULT openMediaFile(const std::u16string& path, ff::InputFormatContextPtr* out, MediaExamination examination)
{
    out->reset();
    prepareLibrary();
    const std::string file = base::toUtf8(path).value_or(std::string());
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0)
        return openFailure(AVERROR(errno ? errno : ENOENT));
    if (!S_ISREG(info.st_mode) || info.st_size == 0)
        return VFW_E_UNKNOWN_FILE_TYPE;

    // "file:" keeps a name such as "http:x.mp3" from choosing a protocol.
    const std::string url = "file:" + file;

    // Choose the demuxer first, so a refused one never reads its header (which is where a
    // playlist would open its entries).
    const AVInputFormat* format = nullptr;
    {
        ff::Dictionary options;
        setSafeOptions(options);
        AVIOContext* rawIo = nullptr;
        int err = avio_open2(&rawIo, url.c_str(), AVIO_FLAG_READ, nullptr, options.put());
        if (err < 0)
            return openFailure(err);
        ff::IOContextPtr io(rawIo);
        err = av_probe_input_buffer2(io.get(), &format, url.c_str(), nullptr, 0, 0);
        if (err < 0 || !format)
            return VFW_E_UNKNOWN_FILE_TYPE;
    }
    if (isRefusedDemuxer(format->name))
        return VFW_E_UNKNOWN_FILE_TYPE;

    ff::Dictionary options;
    setSafeOptions(options);
    AVFormatContext* raw = nullptr;
    int err = avformat_open_input(&raw, url.c_str(), format, options.put());
    if (err < 0) { // FFmpeg has freed the context
        const HRESULT hr = ff::hresultFromAv(err);
        // Anything but a system failure means the demuxer could not make sense of the data. Out of
        // memory here is a header asking for more than the largest block.
        return hr == E_FAIL || hr == VFW_E_INVALID_FILE_FORMAT || hr == E_OUTOFMEMORY ? VFW_E_UNKNOWN_FILE_TYPE
                                                                                      : hr;
    }
    ff::InputFormatContextPtr context(raw);
    if (examination == MediaExamination::HeadersOnly) {
        *out = std::move(context);
        return S_OK;
    }

    err = avformat_find_stream_info(context.get(), nullptr);
    if (err < 0 && context->nb_streams == 0)
        return VFW_E_UNKNOWN_FILE_TYPE;
    *out = std::move(context);
    return S_OK;
}

} // namespace media
