/*
 * Walks the installed encoder plug-ins in list order until one gives the wanted name.
 * FindEncoderByName creates the enumerator and hands it to FindEncoderIn, which draws candidates
 * from NextCreatableEncoder and compares their names. The match's reference passes to the caller.
 */
#include "engine/driver/find_encoder.h"

#include "platform/com/activation.h"
#include "platform/com/comptr.h"

namespace {

// The object's display name; empty when it gives none.
std::u16string displayNameOf(IAudioEncoder& encoder)
{
    BSTR name = nullptr;
    if (FAILED(encoder.GetDisplayName(&name)) || !name)
        return {};
    // The string is ours to free, so it is copied first; SysStringLen takes the length the BSTR
    // states rather than stopping at a null character.
    std::u16string copy(name, SysStringLen(name));
    SysFreeString(name);
    return copy;
}

} // namespace

bool NextCreatableEncoder(IEnumAudioEncoder& enumerator, IAudioEncoder** encoder,
                          const std::function<void(HRESULT failure)>& passedOver)
{
    *encoder = nullptr;
    for (;;) {
        const HRESULT hr = enumerator.Next(encoder);
        if (SUCCEEDED(hr))
            return *encoder != nullptr;
        *encoder = nullptr;
        // These two statuses end the walk. Another failure counts as one bad entry and the loop
        // asks again, which relies on Next having moved past it.
        if (hr == E_FAIL || hr == E_POINTER)
            return false;
        if (passedOver)
            passedOver(hr);
    }
}

HRESULT FindEncoderIn(IEnumAudioEncoder& enumerator, std::u16string_view name, IAudioEncoder** encoder)
{
    if (!encoder)
        return E_POINTER;
    *encoder = nullptr;
    for (;;) {
        // Declared inside the loop, so an encoder that does not match is released before the next
        // one is fetched.
        com::ComPtr<IAudioEncoder> candidate;
        if (!NextCreatableEncoder(enumerator, candidate.put()))
            return E_FAIL;
        // A plug-in that gives no name can never be the one the user chose (names are never empty).
        const std::u16string candidateName = displayNameOf(*candidate.get());
        if (!candidateName.empty() && candidateName == name) {
            *encoder = candidate.detach();
            return S_OK;
        }
    }
}

HRESULT FindEncoderByName(std::u16string_view name, IAudioEncoder** encoder)
{
    if (!encoder)
        return E_POINTER;
    *encoder = nullptr;
    com::ComPtr<IEnumAudioEncoder> enumerator;
    const HRESULT hr = CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IEnumAudioEncoder, enumerator.putVoid());
    if (FAILED(hr))
        return hr;
    return FindEncoderIn(*enumerator.get(), name, encoder);
}

QString ExtensionOf(IAudioEncoder& encoder)
{
    BSTR ext = nullptr;
    if (FAILED(encoder.GetExtName(&ext)) || !ext)
        return {};
    QString copy = QString::fromUtf16(ext, SysStringLen(ext));
    SysFreeString(ext);
    return copy;
}
