#pragma once
// CFlacEncoder, class FlacEncoder of Flaxen: the FLAC encoder behind IAudioEncoder. One object
// writes one FLAC file through its FlacStream.

#include "encoders/common/stream_encoder.h"
#include "encoders/flac/flaxen_identifiers.h"
#include "encoders/flac/flac_stream.h"

// Flaxen's default interface: dual, no operations of its own.
struct IFlacEncoder : IDispatch {
    static constexpr IID iid = IID_IFlacEncoder;
    using base_interface = IDispatch;
};

class CFlacEncoder : public encoders::CStreamEncoder<CFlacEncoder, IFlacEncoder, flaxen::FlacStream> { };
