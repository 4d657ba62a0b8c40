#pragma once
// A sample that carries one demuxed AVPacket, side data and timestamps included (a decoder
// needs them, e.g. the samples to skip at the start of a gapless stream).

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/media/filter.h"
#include "platform/media/filters/ffmpeg_ptr.h"

namespace media {

// Asked from an IMediaSample by decoders of this library.
struct IPacketSample : IUnknown {
    COM_INTERFACE_IID("B6DC6219-BA2C-4271-AEF0-1337FABD2D8C");
    // [streaming thread] The packet; valid while the caller holds the sample. Not to be changed.
    virtual const AVPacket* packet() = 0;
};

class CPacketSample : public com::ComObject<CPacketSample, IMediaSample, IPacketSample> {
public:
    // Takes over the packet's reference (pkt is left blank). Null when out of memory.
    static com::ComPtr<IMediaSample> wrap(AVPacket* pkt, AVRational timeBase);

    const AVPacket* packet() override { return m_packet.get(); }

    HRESULT GetPointer(BYTE** ppBuffer) override;
    LONG GetSize() override { return m_packet->size; }
    HRESULT GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    HRESULT SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT IsSyncPoint() override { return (m_packet->flags & AV_PKT_FLAG_KEY) ? S_OK : S_FALSE; }
    HRESULT SetSyncPoint(BOOL) override { return E_NOTIMPL; }
    HRESULT IsPreroll() override { return S_FALSE; }
    HRESULT SetPreroll(BOOL) override { return E_NOTIMPL; }
    LONG GetActualDataLength() override { return m_packet->size; }
    HRESULT SetActualDataLength(LONG) override { return E_NOTIMPL; }
    HRESULT GetMediaType(AM_MEDIA_TYPE** ppMediaType) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT IsDiscontinuity() override { return S_FALSE; }
    HRESULT SetDiscontinuity(BOOL) override { return E_NOTIMPL; }
    HRESULT GetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }

private:
    friend class com::ComObject<CPacketSample, IMediaSample, IPacketSample>;
    CPacketSample() = default;

    ff::PacketPtr m_packet;
    AVRational m_timeBase{1, 1};
};

} // namespace media
