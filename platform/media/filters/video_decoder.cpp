/*
 * Decodes video packets into packed pictures and delivers them downstream on the thread that
 * brings the packets. Connecting the input opens the codec session, which the output needs before
 * it can offer a type. Each packet then runs from receive through decode, and each picture through
 * preparePicture to the output pin. A decoding failure sets m_failed, which refuses further
 * packets until the next run.
 */
#include "platform/media/filters/video_decoder.h"

#include "platform/media/filters/packet_sample.h"
#include "platform/media/media_errors.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace media {

HRESULT CVideoDecoder::finalConstruct()
{
    m_input = addInputPin(this, u"In");
    m_output = addOutputPin(this, u"Out");
    return m_input && m_output ? S_OK : E_OUTOFMEMORY;
}

HRESULT CVideoDecoder::checkInputType(const AM_MEDIA_TYPE& mt)
{
    auto format = streamFormatOf(mt, MEDIATYPE_Video);
    if (!format || !avcodec_find_decoder(format->codecpar->codec_id))
        return S_FALSE;
    return S_OK;
}

HRESULT CVideoDecoder::inputConnected(const MediaType& mt)
{
    return m_session.open(*streamFormatOf(*mt.get(), MEDIATYPE_Video));
}

void CVideoDecoder::inputDisconnected()
{
    m_session.close();
}

HRESULT CVideoDecoder::outputType(int index, MediaType* type)
{
    // With no open session there are no dimensions or pixel format to offer, so the input has to
    // be connected first.
    if (index != 0 || !m_session.isOpen())
        return S_FALSE;
    const AVCodecContext* context = m_session.context();
    *type = makeVideoFrameType({context->width, context->height, context->pix_fmt});
    return S_OK;
}

HRESULT CVideoDecoder::onRun()
{
    m_session.reset();
    m_failed = false;
    return S_OK;
}

HRESULT CVideoDecoder::preparePicture(const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const int size = av_image_get_buffer_size(format, frame->width, frame->height, 1);
    if (size <= 0)
        return S_FALSE; // nothing a renderer could show
    // A count of 1 means nobody downstream kept the last picture, so its buffer can be
    // overwritten. Otherwise a new sample is made and the holder's picture stays intact.
    if (!m_picture || m_picture->refCount() != 1)
        m_picture = CMediaSample::createBuffer(static_cast<std::size_t>(size));
    BYTE* data = m_picture ? m_picture->reserve(static_cast<std::size_t>(size)) : nullptr;
    if (!data)
        return E_OUTOFMEMORY;
    const int copied = av_image_copy_to_buffer(data, size, frame->data, frame->linesize, format, frame->width,
                                               frame->height, 1);
    if (copied < 0)
        return ff::hresultFromAv(copied);
    m_picture->SetActualDataLength(copied);
    return S_OK;
}

HRESULT CVideoDecoder::decode(const AVPacket* packet)
{
    // Kept apart from hr so that a refused delivery is returned as it is, without m_failed or an
    // abort event.
    HRESULT downstream = S_OK;
    HRESULT hr = m_session.decode(
        packet,
        [&](AVFrame* frame) -> HRESULT {
            HRESULT prepared = preparePicture(frame);
            // S_FALSE marks a picture with no usable size; it is skipped and decoding goes on.
            if (prepared != S_OK)
                return FAILED(prepared) ? prepared : S_OK;
            downstream = m_output->deliver(m_picture.get());
            return downstream;
        });
    if (downstream != S_OK)
        return downstream; // refused downstream, which has said so itself
    if (FAILED(hr)) {
        m_failed = true;
        notifyEvent(EC_ERRORABORT, hr, 0);
    }
    return hr;
}

HRESULT CVideoDecoder::receive(IMediaSample* sample)
{
    // With the output unconnected, packets are accepted and dropped.
    if (!m_output->isConnected())
        return S_OK;
    if (m_failed)
        return VFW_E_WRONG_STATE;
    com::ComPtr<IPacketSample> packetSample;
    if (FAILED(sample->QueryInterface(IPacketSample::iid, packetSample.putVoid())))
        return VFW_E_TYPE_NOT_ACCEPTED;
    return decode(packetSample->packet());
}

HRESULT CVideoDecoder::endOfStream()
{
    if (!m_output->isConnected() || m_failed)
        return S_OK;
    // A null packet drains the pictures the decoder still holds, which must go out before the end
    // of stream.
    HRESULT hr = decode(nullptr);
    if (hr != S_OK)
        return hr;
    m_picture.reset();
    return m_output->deliverEndOfStream();
}

} // namespace media
