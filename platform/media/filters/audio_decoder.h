#pragma once
// The audio decoder filter: a source's audio packets in, interleaved integer PCM out (see
// PcmConverter for the format). Damaged packets are passed over (CodecSession); other decoding
// errors raise EC_ERRORABORT. The decoder and the resampler are drained at end of stream.
// IPcmOutputFormat asks for another rate, width or channel count than the stream's.

#include "platform/media/base/filter_base.h"
#include "platform/media/base/media_sample.h"
#include "platform/media/classes.h"
#include "platform/media/filters/codec_session.h"
#include "platform/media/filters/pcm_converter.h"
#include "platform/media/pcm_output_format.h"

namespace media {

class CAudioDecoder final : public FilterBase<CAudioDecoder, IPcmOutputFormat>,
                            private InputPinHandler,
                            private OutputPinHandler,
                            private PcmSink {
public:
    HRESULT finalConstruct();
    HRESULT SetOutputFormat(const PcmOutputFormat& format) override;

private:
    friend class com::ComObject<CAudioDecoder, IBaseFilter, IPcmOutputFormat>;
    CAudioDecoder() : FilterBase(CLSID_AudioDecoder) { }

    HRESULT onRun() override;

    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT inputConnected(const MediaType& mt) override;
    void inputDisconnected() override;
    HRESULT receive(IMediaSample* sample) override;
    HRESULT endOfStream() override;
    HRESULT outputType(int index, MediaType* type) override;

    BYTE* reserve(std::size_t bytes) override;
    void commit(std::size_t bytes) override;

    HRESULT decode(const AVPacket* packet);
    HRESULT flushPending();
    HRESULT fail(HRESULT reason);
    HRESULT chooseFormat();

    CInputPin* m_input = nullptr;
    COutputPin* m_output = nullptr;
    CodecSession m_session;
    PcmConverter m_converter;
    PcmFormat m_format;
    PcmOutputFormat m_requested;

    // Streaming state.
    com::ComPtr<CMediaSample> m_pending; // PCM collected for the next delivery
    std::size_t m_pendingBytes = 0;
    bool m_failed = false;
};

} // namespace media
