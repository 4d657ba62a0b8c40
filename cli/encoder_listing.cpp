/*
 * Walks the encoder enumerator once and sorts its entries into display names and broken entries.
 * Creation failures arrive through a callback while NextCreatableEncoder looks for the next usable
 * entry, naming failures in the loop itself; both share one counter.
 */
#include "cli/encoder_listing.h"

#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/identifiers.h"
#include "engine/driver/find_encoder.h"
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
    // Used for the report only; the loop ends when NextCreatableEncoder finds no more.
    unsigned long size = 0;
    enumerator->GetSize(&size);
    listing.entryCount = static_cast<int>(size);

    int entry = 0;
    const auto passedOver = [&](HRESULT failure) {
        // Failed entries count too: if the second of three cannot be created, it is recorded as 2
        // and the next encoder is 3.
        listing.broken.push_back({++entry, failure, com::lastActivationError()});
    };
    for (;;) {
        com::ComPtr<IAudioEncoder> encoder;
        if (!NextCreatableEncoder(*enumerator.get(), encoder.put(), passedOver))
            break;
        ++entry;
        BSTR name = nullptr;
        const HRESULT hr = encoder->GetDisplayName(&name);
        if (FAILED(hr) || !name) {
            // A call that succeeds without a name is recorded as E_POINTER, so status holds a
            // failure.
            listing.broken.push_back({entry, FAILED(hr) ? hr : E_POINTER, {}});
            continue;
        }
        listing.names.emplace_back(name, SysStringLen(name));
        SysFreeString(name);
    }
    return listing;
}
