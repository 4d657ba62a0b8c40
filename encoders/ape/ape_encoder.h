#pragma once
// CAPEEncoder, class APEEncoder of Pellimore: the APE encoder behind IAudioEncoder. One object
// hands the PCM stream of one WAV file to the APE compressor, which writes one APE file at
// compression level 3000. No settings, no windows, no registry reads.

#include "codecs/ape/ape_compress.h"
#include "encoders/contract/audio_encoder.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatch.h"

#include <memory>

// Pellimore's default interface: dual, no operations of its own.
struct IAPEEncoder : IDispatch {
    static constexpr IID iid = IID_IAPEEncoder;
    using base_interface = IDispatch;
};

class CAPEEncoder : public com::ComObject<CAPEEncoder, com::NoLateBinding<IAPEEncoder>,
                                          com::NoLateBinding<IAudioEncoderWithDispatch>,
                                          com::NoLateBinding<IEncoderSetupWithDispatch>> {
public:
    static constexpr bool aggregatable = true;
    // The dispatch slots exist but the object does not offer late binding.
    static bool refusesInterface(REFIID riid) { return riid == IID_IDispatch; }

    CAPEEncoder();
    ~CAPEEncoder() override;

    // IAudioEncoder; the rules of each operation are the contract's (audio_encoder.h). Open,
    // WriteStream and Close report S_OK whatever the compressor does; a format outside
    // kApeLimits is refused before any file is made, and when the compressor cannot start or a
    // write fails, the incomplete output is removed and the rest of the stream does nothing. Each
    // of these is told in one message (encoders::tellHostOnly).
    HRESULT GetDisplayName(BSTR* pName) override;
    HRESULT WriteStream(SAFEARRAY* pData, long Len) override;
    HRESULT SetOutputFileName(BSTR pFileName) override;
    HRESULT Open() override;
    HRESULT Close() override;
    HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) override;
    HRESULT GetExtName(BSTR* ExtName) override;

    // IEncoderSetup. [any thread] E_NOTIMPL at once: the plug-in has no settings.
    HRESULT Setup(long ParentWindow) override;

private:
    // Drops the compressor and the unfinished file it created, telling why (an APE error code).
    void abandonStream(int error);

    BSTR m_outputFileName = nullptr;
    WAVEFORMATEX m_inputFormat{};
    long m_announced[3] = {0, 0, 0}; // rate, bits, channels as Init gave them
    // Present only between a successful Open and Close.
    std::unique_ptr<IAPECompress> m_compressor;
};
