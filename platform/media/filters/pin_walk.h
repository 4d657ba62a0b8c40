#pragma once
// Small walks over filters and pins for the graph manager.

#include "platform/com/comptr.h"
#include "platform/media/filter.h"

#include <vector>

namespace media {

// The filter's pins of one direction, in its order (empty when EnumPins fails).
std::vector<com::ComPtr<IPin>> pinsOf(IBaseFilter* filter, PIN_DIRECTION direction);
// The filter that owns the pin, or null.
com::ComPtr<IBaseFilter> filterOf(IPin* pin);
// The pin at the other end, or null.
com::ComPtr<IPin> peerOf(IPin* pin);
// Object identity through IUnknown.
bool sameObject(IUnknown* a, IUnknown* b);

} // namespace media
