#pragma once
// The one sample class: memory of its own, or a view of memory that another object keeps alive.

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/media/filter.h"

#include <vector>

namespace media {

class CMediaSample : public com::ComObject<CMediaSample, IMediaSample> {
public:
    // A sample with `capacity` bytes of its own memory and an actual length of 0. One reference
    // for the caller; null when out of memory.
    static com::ComPtr<IMediaSample> createOwned(std::size_t capacity);
    // The same, typed, for a producer that reuses the sample through reserve().
    static com::ComPtr<CMediaSample> createBuffer(std::size_t capacity);
    // A sample over `length` bytes at `data`, which stay valid while `keeper` lives: the sample
    // holds a reference to `keeper`. One reference for the caller.
    static com::ComPtr<IMediaSample> createView(BYTE* data, LONG length, IUnknown* keeper);

    HRESULT GetPointer(BYTE** ppBuffer) override;
    LONG GetSize() override;
    HRESULT GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    HRESULT SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) override;
    HRESULT IsSyncPoint() override;
    HRESULT SetSyncPoint(BOOL bIsSyncPoint) override;
    HRESULT IsPreroll() override { return S_FALSE; }
    HRESULT SetPreroll(BOOL) override { return S_OK; }
    LONG GetActualDataLength() override;
    HRESULT SetActualDataLength(LONG lLen) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE** ppMediaType) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT IsDiscontinuity() override;
    HRESULT SetDiscontinuity(BOOL bDiscontinuity) override;
    HRESULT GetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetMediaTime(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }

    // For a producer that reuses its own sample: the owned buffer, grown to at least `size`.
    // Only while the producer holds the one reference.
    BYTE* reserve(std::size_t size);

private:
    friend class com::ComObject<CMediaSample, IMediaSample>;
    CMediaSample() = default;

    std::vector<BYTE> m_owned;
    BYTE* m_data = nullptr;
    LONG m_size = 0;
    LONG m_length = 0;
    com::ComPtr<IUnknown> m_keeper;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_end = 0;
    bool m_hasTime = false;
    bool m_sync = true;
    bool m_discontinuity = false;
};

} // namespace media
