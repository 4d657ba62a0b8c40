#pragma once
// The video decoder filter: a source's video packets in, packed pictures out, for the video
// renderer of a playback graph. Damaged packets are passed over (CodecSession); other decoding
// errors raise EC_ERRORABORT. Drained at end of stream.

#include "platform/media/base/filter_base.h"
#include "platform/media/base/media_sample.h"
#include "platform/media/classes.h"
#include "platform/media/filters/codec_session.h"

namespace media {

class CVideoDecoder final : public FilterBase<CVideoDecoder>, private InputPinHandler, private OutputPinHandler {
public:
    HRESULT finalConstruct();

private:
    friend class com::ComObject<CVideoDecoder, IBaseFilter>;
    CVideoDecoder() : FilterBase(CLSID_VideoDecoder) {}

    HRESULT onRun() override;

    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT inputConnected(const MediaType& mt) override;
    void inputDisconnected() override;
    HRESULT receive(IMediaSample* sample) override;
    HRESULT endOfStream() override;
    HRESULT outputType(int index, MediaType* type) override;

    HRESULT decode(const AVPacket* packet);
    HRESULT preparePicture(const AVFrame* frame);

    CInputPin* m_input = nullptr;
    COutputPin* m_output = nullptr;
    CodecSession m_session;
    com::ComPtr<CMediaSample> m_picture;
    bool m_failed = false;
};

} // namespace media
