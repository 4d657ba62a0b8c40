#pragma once
// The source filter: demuxes a file with libavformat and pushes each audio or video stream's
// packets out of a pin of its own, on one streaming thread per run. A read error raises
// EC_ERRORABORT instead of end of stream. Before an audio stream's end of stream it raises
// EC_STATED_LENGTH when the file states that stream's length, so the graph's owner can tell a cut
// or badly damaged file from a whole one by what was decoded.

#include "platform/media/base/filter_base.h"
#include "platform/media/classes.h"
#include "platform/media/filters/ffmpeg_ptr.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace media {

class CMediaFileSource final : public FilterBase<CMediaFileSource, IFileSourceFilter> {
public:
    ~CMediaFileSource() override;

    HRESULT Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    HRESULT GetCurFile(LPOLESTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }

private:
    friend class com::ComObject<CMediaFileSource, IBaseFilter, IFileSourceFilter>;
    CMediaFileSource() : FilterBase(CLSID_MediaFileSource) {}

    struct StreamPin final : OutputPinHandler {
        int streamIndex = -1;
        MediaType type;
        AVRational timeBase{1, 1};
        COutputPin* pin = nullptr;
        bool active = false; // streaming thread only

        HRESULT outputType(int index, MediaType* out) override;
    };

    HRESULT onRun() override;
    void onStop() override;
    void stream();
    // The length the file states for the stream in milliseconds; -1 when it states none.
    long long statedLengthMs(const StreamPin& stream) const;
    static int interruptRequested(void* self);

    ff::InputFormatContextPtr m_context;
    std::vector<std::unique_ptr<StreamPin>> m_streams;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    bool m_streamed = false;
};

} // namespace media
