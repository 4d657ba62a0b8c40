#pragma once
// CAPEEncoder, class APEEncoder of Pellimore: the APE encoder behind IAudioEncoder. One object
// writes one APE file through its ApeStream.

#include "encoders/ape/ape_stream.h"
#include "encoders/common/stream_encoder.h"
#include "encoders/ape/pellimore_identifiers.h"

// Pellimore's default interface: dual, no operations of its own.
struct IAPEEncoder : IDispatch {
    static constexpr IID iid = IID_IAPEEncoder;
    using base_interface = IDispatch;
};

class CAPEEncoder : public encoders::CStreamEncoder<CAPEEncoder, IAPEEncoder, pellimore::ApeStream> {
public:
    static constexpr bool aggregatable = true;
    // The dispatch slots exist but the object does not offer late binding.
    static bool refusesInterface(REFIID riid) { return riid == IID_IDispatch; }
};
