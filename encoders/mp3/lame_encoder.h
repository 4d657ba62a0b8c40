#pragma once
// CLameEncoder, class LameEncoder of Brisklet: the MP3 encoder behind IAudioEncoder. One object
// writes one constant-bit-rate MP3 file through its CLameStream.

#include "encoders/contract/audio_encoder.h"
#include "encoders/mp3/lame_stream.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatch.h"

// Brisklet's default interface: dual, no operations of its own.
struct ILameEncoder : IDispatch {
    static constexpr IID iid = IID_ILameEncoder;
    using base_interface = IDispatch;
};

class CLameEncoder : public com::ComObject<CLameEncoder, com::NoLateBinding<ILameEncoder>,
                                           com::NoLateBinding<IAudioEncoderWithDispatch>,
                                           com::NoLateBinding<IEncoderSetupWithDispatch>> {
public:
    CLameEncoder();
    ~CLameEncoder() override;
    // E_OUTOFMEMORY when the display name could not be allocated.
    HRESULT finalConstruct();

    // IAudioEncoder; the rules of each operation are the contract's (audio_encoder.h).
    HRESULT GetDisplayName(BSTR* pName) override;
    HRESULT WriteStream(SAFEARRAY* pData, long Len) override;
    HRESULT SetOutputFileName(BSTR pFileName) override;
    HRESULT Open() override;
    HRESULT Close() override;
    HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) override;
    HRESULT GetExtName(BSTR* ExtName) override;

    // IEncoderSetup. [GUI thread] E_FAIL for a null owner; otherwise shows the "Lame Encode
    // Options" dialog modally, owned by that window, and gives S_OK when it closes.
    HRESULT Setup(long ParentWindow) override;

    brisklet::CLameStream& stream() { return m_stream; }

private:
    BSTR m_outputFileName = nullptr;
    BSTR m_displayName = nullptr;
    brisklet::CLameStream m_stream;
};
