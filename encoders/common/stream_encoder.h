#pragma once
// CStreamEncoder: the IAudioEncoder / IEncoderSetup object of a plug-in built on an EncodeStream.
// A plug-in names its class, default interface and stream; the stream type supplies
//   static constexpr const char16_t* DisplayName, Extension;
//   static void runOptionsDialog(HWND owner);   // [GUI thread] modal, stores its own choice
// and is default-constructible:
//
//   class CFlacEncoder : public encoders::CStreamEncoder<CFlacEncoder, IFlacEncoder, flaxen::FlacStream> {};
//
// The operations follow the contract (audio_encoder.h): Init, Open, WriteStream and Close answer
// S_OK whatever happens to the file; the stream tells the user about failures itself.

#include "encoders/common/encode_stream.h"
#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/encoder_strings.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatch.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdint>

namespace encoders {

template <class Derived, class DefaultInterface, class Stream>
class CStreamEncoder
    : public com::ComObject<Derived, com::NoLateBinding<DefaultInterface>, com::NoLateBinding<IAudioEncoderWithDispatch>,
                            com::NoLateBinding<IEncoderSetupWithDispatch>> {
public:
    ~CStreamEncoder() override { SysFreeString(m_outputFileName); }

    HRESULT GetDisplayName(BSTR* pName) override { return copyStringOut(Stream::DisplayName, pName); }
    HRESULT GetExtName(BSTR* ExtName) override { return copyStringOut(Stream::Extension, ExtName); }
    HRESULT SetOutputFileName(BSTR pFileName) override { return storeOutputFileName(m_outputFileName, pFileName); }

    HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) override
    {
        m_stream.init(SamplesPerSecond, BitsPerSecond, Channel);
        return S_OK;
    }

    HRESULT Open() override
    {
        m_stream.open(std::u16string(m_outputFileName ? m_outputFileName : u""));
        return S_OK;
    }

    HRESULT WriteStream(SAFEARRAY* pData, long Len) override
    {
        if (!pData || Len <= 0)
            return S_OK;
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(pData, &data)))
            return S_OK;
        // Never past the array's end, whatever Len says.
        const std::size_t available = std::size_t(SafeArrayElementCount(pData)) * SafeArrayGetElemsize(pData);
        const std::size_t length = std::min(std::size_t(Len), available);
        m_stream.write(std::span(static_cast<const std::uint8_t*>(data), length));
        SafeArrayUnaccessData(pData);
        return S_OK;
    }

    HRESULT Close() override
    {
        m_stream.close();
        return S_OK;
    }

    // [GUI thread] E_FAIL for a null owner; otherwise the plug-in's options dialog, modal, S_OK
    // when it closes (OK or Cancel alike).
    HRESULT Setup(long ParentWindow) override
    {
        if (!ParentWindow)
            return E_FAIL;
        Stream::runOptionsDialog(reinterpret_cast<HWND>(static_cast<std::intptr_t>(ParentWindow)));
        return S_OK;
    }

    Stream& stream() { return m_stream; }

private:
    BSTR m_outputFileName = nullptr;
    Stream m_stream;
};

} // namespace encoders
