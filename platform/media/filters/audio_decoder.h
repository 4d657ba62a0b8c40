#pragma once
// The audio decoder filter: a source's audio packets in, interleaved integer PCM out (see
// PcmConverter for the format). Damaged packets are passed over (CodecSession); other decoding
// errors raise EC_ERRORABORT. The decoder and the resampler are drained at end of stream.
// IPcmOutputFormat asks for another rate, width or channel count than the stream's. IDecodeSpan
// keeps only a span of the stream, cut on decoded sample positions before any resampling: once its
// last sample is given the decoder ends the stream itself and refuses further packets (S_FALSE).
// A stream that ends before the span's start aborts with MEDIA_E_SPAN_STARTS_PAST_END, one that
// ends before a stated end of the span with MEDIA_E_SPAN_ENDS_PAST_END.

#include "platform/media/base/filter_base.h"
#include "platform/media/base/media_sample.h"
#include "platform/media/classes.h"
#include "platform/media/decode_span.h"
#include "platform/media/filters/codec_session.h"
#include "platform/media/filters/pcm_converter.h"
#include "platform/media/filters/span_cut.h"
#include "platform/media/pcm_output_format.h"

namespace media {

class CAudioDecoder final : public FilterBase<CAudioDecoder, IPcmOutputFormat, IDecodeSpan>,
                            private InputPinHandler,
                            private OutputPinHandler,
                            private PcmSink {
public:
    HRESULT finalConstruct();
    HRESULT SetOutputFormat(const PcmOutputFormat& format) override;
    HRESULT SetSpan(const DecodeSpan& span) override;

private:
    friend class com::ComObject<CAudioDecoder, IBaseFilter, IPcmOutputFormat, IDecodeSpan>;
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
    // Drains the resampler, delivers what is pending and ends the stream downstream.
    HRESULT finish();
    void cutSpan();
    HRESULT fail(HRESULT reason);
    HRESULT chooseFormat();

    CInputPin* m_input = nullptr;
    COutputPin* m_output = nullptr;
    CodecSession m_session;
    PcmConverter m_converter;
    PcmFormat m_format;
    PcmOutputFormat m_requested;
    DecodeSpan m_span;
    AVRational m_timeBase{1, 1}; // of the stream's packet and frame times
    std::int64_t m_startTime = 0;
    SpanCut m_cut;

    // Streaming state.
    com::ComPtr<CMediaSample> m_pending; // PCM collected for the next delivery
    std::size_t m_pendingBytes = 0;
    bool m_failed = false;
    bool m_spanEnded = false; // the span's last sample is delivered, and the end of stream
};

} // namespace media
