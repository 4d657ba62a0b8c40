#pragma once
// CAlacEncoder, class AlacEncoder of Alabast: the Apple Lossless encoder behind IAudioEncoder. One
// object writes one .m4a file through its AlacStream.

#include "encoders/alac/alabast_identifiers.h"
#include "encoders/alac/alac_stream.h"
#include "encoders/common/stream_encoder.h"

// Alabast's default interface: dual, no operations of its own.
struct IAlacEncoder : IDispatch {
    static constexpr IID iid = IID_IAlacEncoder;
    using base_interface = IDispatch;
};

class CAlacEncoder : public encoders::CStreamEncoder<CAlacEncoder, IAlacEncoder, alabast::AlacStream> { };
