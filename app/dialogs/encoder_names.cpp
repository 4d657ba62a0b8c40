/*
 * Walks the encoder enumerator once, creating each encoder just long enough to copy its display
 * name into the caller's list.
 */
#include "app/dialogs/encoder_names.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "engine/driver/find_encoder.h"

#include <cstdio>
#include <string>

HRESULT ListEncoderNames(std::vector<std::u16string>& names)
{
    com::ComPtr<IEnumAudioEncoder> enumerator;
    const HRESULT created = CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IEnumAudioEncoder, enumerator.putVoid());
    if (FAILED(created))
        return created;
    // An entry that cannot be created is left out, named on standard error; the others are listed.
    int entry = 0;
    // Skipped entries advance the same counter as listed ones, so the number printed is a position
    // in the enumeration: if entry 1 is created and entry 2 fails, the message says 2.
    const auto passedOver = [&entry](HRESULT failure) {
        ++entry;
        const std::string detail = com::lastActivationError();
        std::fprintf(stderr, "wavory: encoder entry %d cannot be used: %s%s%s; it is left out\n", entry,
                     describeHResult(failure), detail.empty() ? "" : " ", detail.c_str());
    };
    for (;;) {
        com::ComPtr<IAudioEncoder> encoder;
        if (!NextCreatableEncoder(*enumerator.get(), encoder.put(), passedOver))
            return S_OK;
        ++entry;
        BSTR name = nullptr;
        const HRESULT named = encoder->GetDisplayName(&name);
        encoder.reset();
        if (FAILED(named))
            return named;
        // The length comes from the BSTR, not from a terminator. A null name has length 0 and so
        // adds an empty string.
        names.emplace_back(name ? name : u"", SysStringLen(name));
        SysFreeString(name);
    }
}
