#pragma once
// CStreamEncoder: the one implementation of the IAudioEncoder / IEncoderSetup calls, for every
// plug-in. A plug-in names its class, default interface and stream; the stream type supplies
//   static constexpr const char16_t* DisplayName, Extension;
//   void init(long rate, long bits, long channels);   // also reads the plug-in's settings
//   void open(const std::u16string& fileName);
//   void write(std::span<const std::uint8_t> bytes);
//   void close();
//   void setThreads(int threads);   // optional: the stream codes on several threads (IEncoderThreads)
// and is default-constructible. Its options dialog, if it has one, is its options library
// (options_library.h):
//
//   class CFlacEncoder : public encoders::CStreamEncoder<CFlacEncoder, IFlacEncoder, flaxen::FlacStream> {};
//
// The operations follow the contract (audio_encoder.h): Init, Open, WriteStream and Close answer
// S_OK whatever happens to the file; the stream tells the user about failures itself. An array
// whose data cannot be reached gives that failure's status.

#include "encoders/common/options_library.h"
#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/encoder_strings.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatch.h"
#include "platform/com/safearray_ptr.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace encoders {

template <class Derived, class DefaultInterface, class Stream>
class CStreamEncoder : public com::ComObject<Derived, com::NoLateBinding<DefaultInterface>,
                                             com::NoLateBinding<IAudioEncoderWithDispatch>,
                                             com::NoLateBinding<IEncoderSetupWithDispatch>, IEncoderThreads> {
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
        const com::SafeArrayAccess access(pData);
        if (!access)
            return access.status();
        if (Len <= 0)
            return S_OK;
        // Never past the array's end, whatever Len says.
        const std::size_t length = std::min(std::size_t(Len), access.byteSize());
        m_stream.write(std::span(static_cast<const std::uint8_t*>(access.data()), length));
        return S_OK;
    }

    HRESULT Close() override
    {
        m_stream.close();
        return S_OK;
    }

    // [GUI thread] E_NOTIMPL at once for a plug-in without an options dialog; else E_FAIL for a
    // null owner, or the dialog, modal, and S_OK when it closes (OK or Cancel alike).
    HRESULT Setup(long ParentWindow) override
    {
        const OptionsDialog dialog = findOptionsDialog();
        if (!dialog)
            return E_NOTIMPL;
        if (!ParentWindow)
            return E_FAIL;
        dialog(reinterpret_cast<HWND>(static_cast<std::intptr_t>(ParentWindow)));
        return S_OK;
    }

    // [worker thread] Passed on to a stream that threads; one that does not ignores it.
    HRESULT SetThreadCount(long Threads) override
    {
        if (Threads < 1)
            return E_INVALIDARG;
        if constexpr (requires(Stream & s) { s.setThreads(1); })
            m_stream.setThreads(int(std::min<long>(Threads, 1024)));
        return S_OK;
    }

    Stream& stream() { return m_stream; }

private:
    BSTR m_outputFileName = nullptr;
    Stream m_stream;
};

} // namespace encoders
