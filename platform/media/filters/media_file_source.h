#pragma once
// The source filter: demuxes a file with libavformat and pushes each audio or video stream's
// packets out of a pin of its own, on one streaming thread per run. A read error raises
// EC_ERRORABORT instead of end of stream. Before an audio stream's end of stream it raises
// EC_STATED_LENGTH when the file states that stream's length, so the graph's owner can tell a cut
// or badly damaged file from a whole one by what was decoded. IDecodeSpan has it start reading
// shortly before a span (back at the beginning when the file cannot seek there) and state the
// span's length instead, at the start of the run; the decoder keeps exactly the span's samples.

#include "platform/media/base/filter_base.h"
#include "platform/media/classes.h"
#include "platform/media/decode_span.h"
#include "platform/media/filters/ffmpeg_ptr.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace media {

class CMediaFileSource final : public FilterBase<CMediaFileSource, IFileSourceFilter, IDecodeSpan> {
public:
    ~CMediaFileSource() override;

    HRESULT Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    HRESULT GetCurFile(LPOLESTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT SetSpan(const DecodeSpan& span) override;

private:
    friend class com::ComObject<CMediaFileSource, IBaseFilter, IFileSourceFilter, IDecodeSpan>;
    CMediaFileSource() : FilterBase(CLSID_MediaFileSource) { }

    struct StreamPin final : OutputPinHandler {
        int streamIndex = -1;
        MediaType type;
        AVRational timeBase{1, 1};
        std::int64_t startTime = 0; // in timeBase
        COutputPin* pin = nullptr;
        bool active = false; // streaming thread only

        HRESULT outputType(int index, MediaType* out) override;
    };

    HRESULT onRun() override;
    void onStop() override;
    void stream();
    // [streaming thread] Moves to shortly before the span's start in the first active audio
    // stream; its time there in that stream's time base, for checkLanding.
    void seekToSpan();
    // [streaming thread] Whether a packet of the span's stream came from before the span's start;
    // when not (the seek went too far), reading starts again at the beginning and false is returned.
    bool checkLanding(const AVPacket& packet);
    const StreamPin* spanStream() const;
    // The length the file states for the stream in milliseconds; -1 when it states none.
    long long statedLengthMs(const StreamPin& stream) const;
    static int interruptRequested(void* self);

    ff::InputFormatContextPtr m_context;
    std::vector<std::unique_ptr<StreamPin>> m_streams;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    bool m_streamed = false;
    DecodeSpan m_span;
    // The span's first time in its stream's time base while a landing is still to check.
    std::int64_t m_landingLimit = AV_NOPTS_VALUE;
};

} // namespace media
