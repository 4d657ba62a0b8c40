#pragma once
// A tiny encoder plug-in for tests: "encodes" by writing a one-line header with the format from
// Init, then every byte it is given. Built twice (alpha, beta) with different identities.
//
// Identity provides: DefaultInterface (dual, no operations), displayName, extension,
// offersSetup, and opensOutput (false: Open fails, as a plug-in's does when it cannot write, and the
// stream then writes nothing).

#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/encoder_strings.h"
#include "platform/com/dispatch.h"
#include "platform/com/comobject.h"
#include "platform/com/safearray_ptr.h"
#include "platform/base/utf.h"

#include <cstdio>
#include <string>

namespace testplugin {

template <class Identity>
class CTestEncoder
    : public com::ComObject<CTestEncoder<Identity>, com::NoLateBinding<typename Identity::DefaultInterface>,
                            com::NoLateBinding<IAudioEncoderWithDispatch>,
                            com::NoLateBinding<IEncoderSetupWithDispatch>> {
public:
    CTestEncoder() = default;
    ~CTestEncoder() override { closeFile(); }

    static bool refusesInterface(REFIID riid) { return riid == IID_IEncoderSetup && !Identity::offersSetup; }

    HRESULT GetDisplayName(BSTR* pName) override { return encoders::copyStringOut(Identity::displayName, pName); }
    HRESULT GetExtName(BSTR* ExtName) override { return encoders::copyStringOut(Identity::extension, ExtName); }

    HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) override
    {
        m_rate = SamplesPerSecond;
        m_bits = BitsPerSecond;
        m_channels = Channel;
        return S_OK;
    }
    HRESULT SetOutputFileName(BSTR pFileName) override
    {
        m_path = pFileName ? std::u16string(pFileName) : std::u16string();
        return S_OK;
    }
    HRESULT Open() override
    {
        closeFile();
        if constexpr (!Identity::opensOutput)
            return E_FAIL;
        m_file = std::fopen(base::toUtf8(m_path).value_or(std::string()).c_str(), "wb");
        if (!m_file)
            return E_FAIL;
        std::fprintf(m_file, "%ld %ld %ld\n", m_rate, m_bits, m_channels);
        return S_OK;
    }
    HRESULT WriteStream(SAFEARRAY* pData, long Len) override
    {
        if (!m_file)
            return S_OK; // a failed Open turns the stream into no-operations
        if (!pData || Len < 0 || static_cast<ULONG>(Len) > SafeArrayElementCount(pData))
            return E_INVALIDARG;
        const com::SafeArrayAccess access(pData);
        if (!access)
            return E_FAIL;
        std::fwrite(access.data(), 1, static_cast<size_t>(Len), m_file);
        return S_OK;
    }
    HRESULT Close() override
    {
        closeFile();
        return S_OK;
    }
    HRESULT Setup(long ParentWindow) override { return ParentWindow ? S_OK : E_FAIL; }

private:
    void closeFile()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
    }

    long m_rate = 0;
    long m_bits = 0;
    long m_channels = 0;
    std::u16string m_path;
    std::FILE* m_file = nullptr;
};

} // namespace testplugin
