#pragma once
// The one place FFmpeg objects are owned: a unique_ptr with the right free function per type.
// Hand an object to one of these only after FFmpeg has given it to you for good (for example
// after avformat_open_input succeeded: on failure it frees the context itself).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
}

#include "platform/types/basic_types.h"

#include <memory>
#include <string>

namespace media::ff {

struct InputFormatContextDeleter {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct CodecParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct SwrContextDeleter {
    void operator()(SwrContext* p) const { swr_free(&p); }
};
struct IOContextDeleter {
    void operator()(AVIOContext* p) const { avio_closep(&p); }
};

using InputFormatContextPtr = std::unique_ptr<AVFormatContext, InputFormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using CodecParametersPtr = std::unique_ptr<AVCodecParameters, CodecParametersDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using SwrContextPtr = std::unique_ptr<SwrContext, SwrContextDeleter>;
using IOContextPtr = std::unique_ptr<AVIOContext, IOContextDeleter>;

// Owns an AVDictionary*; put() gives the slot FFmpeg calls fill or consume.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary() { av_dict_free(&m_dict); }
    void set(const char* key, const char* value) { av_dict_set(&m_dict, key, value, 0); }
    AVDictionary** put() { return &m_dict; }

private:
    AVDictionary* m_dict = nullptr;
};

// An FFmpeg error as a status: ENOMEM gives E_OUTOFMEMORY, ENOENT a missing file, EACCES access
// denied, other errno values HRESULT_FROM_WIN32-style codes; FFmpeg's own codes E_FAIL.
HRESULT hresultFromAv(int error);
// FFmpeg's text for an error code.
std::string errorText(int error);

} // namespace media::ff
