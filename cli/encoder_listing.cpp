#include "cli/encoder_listing.h"

#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/identifiers.h"
#include "platform/com/activation.h"
#include "platform/com/automation.h"
#include "platform/com/comptr.h"

EncoderListing ListInstalledEncoders()
{
    EncoderListing listing;
    com::ComPtr<IEnumAudioEncoder> enumerator;
    listing.enumeratorStatus = CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_IEnumAudioEncoder, enumerator.putVoid());
    if (FAILED(listing.enumeratorStatus))
        return listing;
    unsigned long size = 0;
    enumerator->GetSize(&size);
    listing.entryCount = static_cast<int>(size);

    for (int entry = 1;; ++entry) {
        com::ComPtr<IAudioEncoder> encoder;
        HRESULT hr = enumerator->Next(encoder.put());
        // The end of the entries is the normal end; a failure before it is an entry that cannot be
        // created (its class gone, its library missing).
        if (FAILED(hr) || !encoder) {
            if (entry <= listing.entryCount) {
                listing.stoppedAtEntry = entry;
                listing.stopStatus = FAILED(hr) ? hr : E_POINTER;
                listing.stopDetail = com::lastActivationError();
            }
            break;
        }
        BSTR name = nullptr;
        hr = encoder->GetDisplayName(&name);
        if (FAILED(hr) || !name) {
            listing.stoppedAtEntry = entry;
            listing.stopStatus = FAILED(hr) ? hr : E_POINTER;
            break;
        }
        listing.names.emplace_back(name, SysStringLen(name));
        SysFreeString(name);
    }
    return listing;
}
