/*
 * Compresses PCM blocks from COM calls into one APE file through an IAPECompress that exists only
 * while a stream is running. The order is Init, SetOutputFileName, Open, WriteStream as often as
 * needed, then Close. A compressor failure drops m_compressor, and from then on the null pointer
 * makes WriteStream and Close leave the stream alone. Such failures go to the host as text while
 * the call still returns S_OK.
 */
#include "encoders/ape/ape_encoder.h"

#include "encoders/common/encoder_messages.h"
#include "encoders/common/format_limits.h"
#include "encoders/contract/encoder_strings.h"
#include "platform/com/safearray_ptr.h"

#include <algorithm>
#include <string>

CAPEEncoder::CAPEEncoder() = default;

CAPEEncoder::~CAPEEncoder()
{
    // A stream opened and never closed is not finished: its file is removed with the compressor.
    m_compressor.reset();
    SysFreeString(m_outputFileName);
}

HRESULT CAPEEncoder::GetDisplayName(BSTR* pName) { return encoders::copyStringOut(u"APE Encoder", pName); }

HRESULT CAPEEncoder::GetExtName(BSTR* ExtName) { return encoders::copyStringOut(u".ape", ExtName); }

// BitsPerSecond is used as bits per sample. Nothing is checked here: the values are kept as given,
// and Open tests them before a compressor is made.
HRESULT CAPEEncoder::Init(long SamplesPerSecond, long BitsPerSecond, long Channel)
{
    m_announced[0] = SamplesPerSecond;
    m_announced[1] = BitsPerSecond;
    m_announced[2] = Channel;
    FillWaveFormatEx(&m_inputFormat, WAVE_FORMAT_PCM, int(SamplesPerSecond), int(BitsPerSecond), int(Channel));
    return S_OK;
}

HRESULT CAPEEncoder::SetOutputFileName(BSTR pFileName)
{
    return encoders::storeOutputFileName(m_outputFileName, pFileName);
}

HRESULT CAPEEncoder::Open()
{
    // Opening over a running stream gives that stream up: it is killed without Finish, so its file
    // is never completed.
    if (m_compressor) {
        m_compressor->Kill();
        m_compressor.reset();
    }
    const auto [rate, bits, channels] = m_announced;
    if (const std::u16string refused = encoders::formatRefusal(encoders::kApeLimits, rate, bits, channels);
        !refused.empty()) {
        encoders::tellHostOnly(refused);
        return S_OK;
    }
    m_compressor.reset(CreateIAPECompress());
    if (!m_compressor) {
        encoders::tellHostOnly(u"out of memory");
        return S_OK;
    }
    // The total length is not known yet, so Start gets the unknown-size constant; no WAV header is
    // supplied, so one is made on decompression.
    const int result = m_compressor->Start(m_outputFileName, &m_inputFormat, MAX_AUDIO_BYTES_UNKNOWN,
                                           COMPRESSION_LEVEL_HIGH, nullptr, CREATE_WAV_HEADER_ON_DECOMPRESSION);
    if (result != ERROR_SUCCESS)
        abandonStream(result);
    return S_OK;
}

HRESULT CAPEEncoder::WriteStream(SAFEARRAY* pData, long Len)
{
    const com::SafeArrayAccess access(pData);
    if (!access)
        return access.status();
    // A Len of 4096 on a 1000-byte array passes on 1000 bytes; a zero or negative Len passes
    // nothing.
    if (m_compressor && Len > 0) {
        // Never past the array's end, whatever Len says.
        const std::size_t length = std::min(std::size_t(Len), access.byteSize());
        if (const int result =
                m_compressor->AddData(static_cast<const unsigned char*>(access.data()), std::int64_t(length));
            result != ERROR_SUCCESS)
            abandonStream(result);
    }
    return S_OK;
}

HRESULT CAPEEncoder::Close()
{
    if (!m_compressor)
        return S_OK;
    // Kill removes the file only when Finish could not complete it.
    // A trailing partial block leaves a complete file without it; only a failed write loses it.
    if (const int result = m_compressor->Finish(nullptr, 0, 0); result == ERROR_IO_WRITE)
        abandonStream(result);
    else if (result != ERROR_SUCCESS)
        m_compressor->Kill();
    m_compressor.reset();
    return S_OK;
}

HRESULT CAPEEncoder::Setup(long) { return E_NOTIMPL; }

// Needs a live m_compressor. The system error must be read first, because reset destroys the
// object that holds it. The message is then chosen: file not created, write failed with the
// system's reason, or the bare APE code when no system error is set.
void CAPEEncoder::abandonStream(int error)
{
    const int systemError = m_compressor->GetSystemError();
    m_compressor->Kill();
    m_compressor.reset();
    const std::u16string fileName(m_outputFileName ? m_outputFileName : u"");
    if (systemError != 0 && error == ERROR_INVALID_OUTPUT_FILE)
        encoders::tellHostOnly(encoders::outputNotCreatedText(fileName));
    else if (systemError != 0)
        encoders::tellHostOnly(encoders::writeFailedText(fileName, systemError));
    else {
        const std::string code = std::to_string(error);
        encoders::tellHostOnly(u"the APE compressor failed (error " + std::u16string(code.begin(), code.end()) + u"); "
                               + fileName + u" was not written.");
    }
}
