#include "encoders/contract/tallyset/enum_audio_encoder.h"

#include "encoders/contract/tallyset/encoder_entries.h"
#include "platform/com/activation.h"

HRESULT CEnumAudioEncoder::finalConstruct()
{
    m_entries = tallyset::readEncoderEntries();
    m_cursor = 0;
    return S_OK;
}

HRESULT CEnumAudioEncoder::Next(IAudioEncoder** pAudioEncoder)
{
    if (!pAudioEncoder)
        return E_POINTER;
    if (m_cursor >= m_entries.size())
        return E_FAIL;
    // Consumed before anything can fail, so a bad entry never blocks the ones after it.
    const std::u16string& entry = m_entries[m_cursor++];

    const auto [interfaceToken, classToken] = tallyset::splitEntry(entry);
    const auto iid = com::parseGuid(interfaceToken);
    const auto clsid = com::parseGuid(classToken);
    if (!iid || !clsid)
        return CO_E_CLASSSTRING;

    IUnknown* created = nullptr;
    HRESULT hr = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, *iid, reinterpret_cast<void**>(&created));
    // E_FAIL means the end of the list: a creation that fails with it must not end the listing.
    if (hr == E_FAIL)
        return E_UNEXPECTED;
    if (FAILED(hr))
        return hr;
    hr = created->QueryInterface(IID_IAudioEncoder, reinterpret_cast<void**>(pAudioEncoder));
    created->Release();
    return hr;
}

HRESULT CEnumAudioEncoder::GetSize(unsigned long* pSize)
{
    if (!pSize)
        return E_POINTER;
    *pSize = static_cast<unsigned long>(m_entries.size());
    return S_OK;
}

HRESULT CEnumAudioEncoder::Reset()
{
    m_cursor = 0;
    return S_OK;
}
