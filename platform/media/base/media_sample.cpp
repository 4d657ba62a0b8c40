/*
 * Holds one block of media data, either in a vector of its own or in memory that another object
 * keeps alive. Both kinds are read through m_data, m_size and m_length, so the accessors need not
 * know which one they serve. m_size is the capacity; m_length is the part in use, and reserve()
 * and SetActualDataLength() keep it from exceeding m_size. Time and flags stay as last set, also
 * when a producer reuses the sample through reserve().
 */
#include "platform/media/base/media_sample.h"

#include "platform/media/media_errors.h"

#include <limits>
#include <new>

namespace media {

com::ComPtr<CMediaSample> CMediaSample::createBuffer(std::size_t capacity)
{
    HRESULT hr = S_OK;
    auto owned = com::ComPtr<CMediaSample>::attach(createInstance(&hr));
    if (!owned || !owned->reserve(capacity))
        return {};
    return owned;
}

com::ComPtr<IMediaSample> CMediaSample::createOwned(std::size_t capacity)
{
    com::ComPtr<CMediaSample> sample = createBuffer(capacity);
    return com::ComPtr<IMediaSample>::attach(sample.detach());
}

com::ComPtr<IMediaSample> CMediaSample::createView(BYTE* data, LONG length, IUnknown* keeper)
{
    HRESULT hr = S_OK;
    auto* sample = createInstance(&hr);
    if (!sample)
        return {};
    sample->m_data = data;
    sample->m_size = length;
    sample->m_length = length;
    sample->m_keeper = com::ComPtr<IUnknown>(keeper);
    return com::ComPtr<IMediaSample>::attach(sample);
}

BYTE* CMediaSample::reserve(std::size_t size)
{
    if (size > static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
        return nullptr;
    // The buffer never shrinks: after reserve(1000), reserve(200) keeps all 1000 bytes and m_size
    // stays 1000. The empty test makes reserve(0) allocate one byte, so a null result always means
    // failure.
    if (m_owned.size() < size || m_owned.empty()) {
        try {
            m_owned.resize(size > 0 ? size : 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Reached only once the memory is there, so a failed call leaves a view intact. The viewed
    // bytes are not copied over.
    m_keeper.reset();
    m_data = m_owned.data();
    m_size = static_cast<LONG>(m_owned.size());
    // Matters when a view gives way to a smaller buffer: a length of 500 is cut to 100 after
    // reserve(100) on a 500-byte view.
    if (m_length > m_size)
        m_length = m_size;
    return m_data;
}

HRESULT CMediaSample::GetPointer(BYTE** ppBuffer)
{
    if (!ppBuffer)
        return E_POINTER;
    *ppBuffer = m_data;
    return S_OK;
}

LONG CMediaSample::GetSize()
{
    return m_size;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    if (!pTimeStart || !pTimeEnd)
        return E_POINTER;
    if (!m_hasTime)
        return VFW_E_SAMPLE_TIME_NOT_SET;
    *pTimeStart = m_start;
    *pTimeEnd = m_end;
    return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd)
{
    if (!pTimeStart) {
        m_hasTime = false;
        return S_OK;
    }
    m_hasTime = true;
    m_start = *pTimeStart;
    // Without an end time the sample gets an empty interval, with end equal to start.
    m_end = pTimeEnd ? *pTimeEnd : *pTimeStart;
    return S_OK;
}

HRESULT CMediaSample::IsSyncPoint()
{
    return m_sync ? S_OK : S_FALSE;
}

HRESULT CMediaSample::SetSyncPoint(BOOL bIsSyncPoint)
{
    m_sync = bIsSyncPoint != FALSE;
    return S_OK;
}

LONG CMediaSample::GetActualDataLength()
{
    return m_length;
}

HRESULT CMediaSample::SetActualDataLength(LONG lLen)
{
    if (lLen < 0 || lLen > m_size)
        return VFW_E_BUFFER_OVERFLOW;
    m_length = lLen;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** ppMediaType)
{
    if (!ppMediaType)
        return E_POINTER;
    *ppMediaType = nullptr;
    return S_FALSE;
}

HRESULT CMediaSample::IsDiscontinuity()
{
    return m_discontinuity ? S_OK : S_FALSE;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL bDiscontinuity)
{
    m_discontinuity = bDiscontinuity != FALSE;
    return S_OK;
}

} // namespace media
