/*
 * Presents a demuxed packet as a media sample without copying its data: wrap moves the packet into
 * a new sample, which keeps the stream's time base so that GetTime can convert on request.
 */
#include "platform/media/filters/packet_sample.h"

#include "platform/media/media_errors.h"

namespace media {

com::ComPtr<IMediaSample> CPacketSample::wrap(AVPacket* pkt, AVRational timeBase)
{
    ff::PacketPtr packet(av_packet_alloc());
    if (!packet)
        return {};
    HRESULT hr = S_OK;
    auto* sample = createInstance(&hr);
    if (!sample)
        return {};
    // Moved only after both allocations have succeeded, so on failure the caller still owns its
    // packet.
    av_packet_move_ref(packet.get(), pkt);
    sample->m_packet = std::move(packet);
    sample->m_timeBase = timeBase;
    return com::ComPtr<IMediaSample>::attach(sample);
}

HRESULT CPacketSample::GetPointer(BYTE** ppBuffer)
{
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = m_packet->data;
    return S_OK;
}

HRESULT CPacketSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    if (m_packet->pts == AV_NOPTS_VALUE)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    // For example, a pts of 90000 with a time base of 1/90000 becomes 10000000 units, one second.
    constexpr AVRational hundredNanoseconds{1, 10000000};
    *pTimeStart = av_rescale_q(m_packet->pts, m_timeBase, hundredNanoseconds);
    *pTimeEnd = *pTimeStart + av_rescale_q(m_packet->duration, m_timeBase, hundredNanoseconds);
    return S_OK;
}

HRESULT CPacketSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType)
{
    if (!ppMediaType)
        return E_POINTER;
    *ppMediaType = nullptr;
    return S_FALSE;
}

} // namespace media
