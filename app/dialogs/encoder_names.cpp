#include "app/dialogs/encoder_names.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"

HRESULT ListEncoderNames(std::vector<std::u16string>& names)
{
    com::ComPtr<IEnumAudioEncoder> enumerator;
    const HRESULT created = CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IEnumAudioEncoder, enumerator.putVoid());
    if (FAILED(created))
        return created;
    for (;;) {
        com::ComPtr<IAudioEncoder> encoder;
        if (FAILED(enumerator->Next(encoder.put())) || !encoder)
            return S_OK;
        BSTR name = nullptr;
        const HRESULT named = encoder->GetDisplayName(&name);
        encoder.reset();
        if (FAILED(named))
            return named;
        names.emplace_back(name ? name : u"", SysStringLen(name));
        SysFreeString(name);
    }
}
