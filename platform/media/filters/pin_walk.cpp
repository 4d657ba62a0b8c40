/*
 * Looks up pins, their owners and their peers, returning counted references so that results stay
 * valid after the enumerator is gone.
 */
#include "platform/media/filters/pin_walk.h"

namespace media {

std::vector<com::ComPtr<IPin>> pinsOf(IBaseFilter* filter, PIN_DIRECTION direction)
{
    std::vector<com::ComPtr<IPin>> pins;
    com::ComPtr<IEnumPins> e;
    if (!filter || FAILED(filter->EnumPins(e.put())))
        return pins;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        // Next hands over a reference; attach adopts it, so a pin of the other direction is
        // released at the end of the pass.
        auto held = com::ComPtr<IPin>::attach(pin);
        PIN_DIRECTION dir{};
        if (SUCCEEDED(held->QueryDirection(&dir)) && dir == direction)
            pins.push_back(std::move(held));
    }
    return pins;
}

com::ComPtr<IBaseFilter> filterOf(IPin* pin)
{
    PIN_INFO info{};
    if (!pin || FAILED(pin->QueryPinInfo(&info)))
        return {};
    // QueryPinInfo has already added the reference adopted here.
    return com::ComPtr<IBaseFilter>::attach(info.pFilter);
}

com::ComPtr<IPin> peerOf(IPin* pin)
{
    com::ComPtr<IPin> peer;
    if (pin)
        pin->ConnectedTo(peer.put());
    return peer;
}

bool sameObject(IUnknown* a, IUnknown* b)
{
    if (!a || !b)
        return a == b;
    // COM guarantees a stable pointer per object only for IUnknown.
    com::ComPtr<IUnknown> ua;
    com::ComPtr<IUnknown> ub;
    a->QueryInterface(IUnknown::iid, ua.putVoid());
    b->QueryInterface(IUnknown::iid, ub.putVoid());
    return ua && ua.get() == ub.get();
}

} // namespace media
