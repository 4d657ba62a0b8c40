/*
 * Adapts the COM encoder calls to one CLameStream. The object itself keeps only two strings, the
 * display name and the output file name. Init passes on the format and the bit rate from the
 * settings, Open the stored name, and WriteStream the bytes of the array; these calls and Close
 * return S_OK once the stream call is done.
 */
#include "encoders/mp3/lame_encoder.h"

#include "encoders/contract/encoder_strings.h"
#include "encoders/mp3/lame_options_dlg.h"
#include "encoders/mp3/plugin_settings.h"
#include "platform/com/safearray_ptr.h"

#include <algorithm>
#include <cstdint>

CLameEncoder::CLameEncoder() : m_displayName(SysAllocString(u"Lame Encoder")) {}

CLameEncoder::~CLameEncoder()
{
    // Still null if no name was ever stored, which SysFreeString accepts.
    SysFreeString(m_outputFileName);
    SysFreeString(m_displayName);
}

HRESULT CLameEncoder::finalConstruct()
{
    // The constructor cannot return an error, so its allocation is checked here.
    return m_displayName ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLameEncoder::GetDisplayName(BSTR* pName)
{
    return encoders::copyStringOut(m_displayName, pName);
}

HRESULT CLameEncoder::GetExtName(BSTR* ExtName)
{
    return encoders::copyStringOut(u".mp3", ExtName);
}

HRESULT CLameEncoder::SetOutputFileName(BSTR pFileName)
{
    return encoders::storeOutputFileName(m_outputFileName, pFileName);
}

HRESULT CLameEncoder::Init(long SamplesPerSecond, long BitsPerSecond, long Channel)
{
    // Truncating: 192500 bit/s is 192 kbit/s.
    auto kbps = static_cast<std::int32_t>(brisklet::readOutputBps() / 1000);
    m_stream.init(SamplesPerSecond, BitsPerSecond, Channel, kbps);
    return S_OK;
}

HRESULT CLameEncoder::Open()
{
    // A null BSTR must not reach the string constructor, so an unset name becomes an empty one.
    m_stream.open(std::u16string(m_outputFileName ? m_outputFileName : u""));
    return S_OK;
}

HRESULT CLameEncoder::WriteStream(SAFEARRAY* pData, long Len)
{
    // Tested before the cast below, where a negative Len would become a huge size.
    if (!pData || Len <= 0)
        return S_OK;
    const com::SafeArrayAccess access(pData);
    if (!access)
        return S_OK;
    // Never past the array's end, whatever Len says.
    const std::size_t length = std::min(static_cast<std::size_t>(Len), access.byteSize());
    m_stream.write(std::span(static_cast<const std::uint8_t*>(access.data()), length));
    return S_OK;
}

HRESULT CLameEncoder::Close()
{
    m_stream.close();
    return S_OK;
}

HRESULT CLameEncoder::Setup(long ParentWindow)
{
    if (!ParentWindow)
        return E_FAIL;
    // OK or Cancel alike: the dialog stores its own choice.
    brisklet::runLameOptionsDialog(reinterpret_cast<HWND>(static_cast<std::intptr_t>(ParentWindow)));
    return S_OK;
}
