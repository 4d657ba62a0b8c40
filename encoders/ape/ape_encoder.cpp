/*
 * Passes one PCM stream to the APE compressor, which writes the output file. Init and
 * SetOutputFileName only store what Open needs, so both come before it; WriteStream then adds data
 * and Close completes the file. The compressor pointer is the whole stream state: while it is
 * null, WriteStream and Close have nothing to do.
 */
#include "encoders/ape/ape_encoder.h"

#include "encoders/contract/encoder_strings.h"
#include "platform/com/safearray_ptr.h"

#include <algorithm>

CAPEEncoder::CAPEEncoder() = default;

CAPEEncoder::~CAPEEncoder()
{
    // A stream opened and never closed is not finished: its file is removed with the compressor.
    m_compressor.reset();
    SysFreeString(m_outputFileName);
}

HRESULT CAPEEncoder::GetDisplayName(BSTR* pName)
{
    return encoders::copyStringOut(u"APE Encoder", pName);
}

HRESULT CAPEEncoder::GetExtName(BSTR* ExtName)
{
    return encoders::copyStringOut(u".ape", ExtName);
}

// BitsPerSecond is used as the width of one sample in bits, for example 16. Nothing is checked
// here; the format is first used when Open starts the compressor.
HRESULT CAPEEncoder::Init(long SamplesPerSecond, long BitsPerSecond, long Channel)
{
    FillWaveFormatEx(&m_inputFormat, WAVE_FORMAT_PCM, int(SamplesPerSecond), int(BitsPerSecond), int(Channel));
    return S_OK;
}

HRESULT CAPEEncoder::SetOutputFileName(BSTR pFileName)
{
    return encoders::storeOutputFileName(m_outputFileName, pFileName);
}

HRESULT CAPEEncoder::Open()
{
    // Opening again without Close gives up the earlier stream together with its unfinished file.
    if (m_compressor)
        abandonStream();
    m_compressor.reset(CreateIAPECompress());
    if (!m_compressor)
        return S_OK;
    // The total length is not known in advance, and no WAV header is supplied, so the decompressor
    // is told to create one.
    const int result = m_compressor->Start(m_outputFileName, &m_inputFormat, MAX_AUDIO_BYTES_UNKNOWN,
                                           COMPRESSION_LEVEL_HIGH, nullptr, CREATE_WAV_HEADER_ON_DECOMPRESSION);
    if (result != ERROR_SUCCESS)
        abandonStream();
    return S_OK;
}

HRESULT CAPEEncoder::WriteStream(SAFEARRAY* pData, long Len)
{
    const com::SafeArrayAccess access(pData);
    if (!access)
        return access.status();
    // A negative Len would become a huge size_t, so it is ruled out before the cast. With Len 8192
    // and an array of 4096 bytes, 4096 are added.
    if (m_compressor && Len > 0) {
        // Never past the array's end, whatever Len says.
        const std::size_t length = std::min(std::size_t(Len), access.byteSize());
        if (m_compressor->AddData(static_cast<const unsigned char*>(access.data()), std::int64_t(length)) != ERROR_SUCCESS)
            abandonStream();
    }
    return S_OK;
}

HRESULT CAPEEncoder::Close()
{
    if (!m_compressor)
        return S_OK;
    // Kill removes the file only when Finish could not complete it.
    if (m_compressor->Finish(nullptr, 0, 0) != ERROR_SUCCESS)
        m_compressor->Kill();
    // With the pointer cleared, a second Close returns at once.
    m_compressor.reset();
    return S_OK;
}

HRESULT CAPEEncoder::Setup(long)
{
    return E_NOTIMPL;
}

// Needs a compressor, so callers test for one first. Kill must precede the reset, which destroys
// the object.
void CAPEEncoder::abandonStream()
{
    m_compressor->Kill();
    m_compressor.reset();
}
