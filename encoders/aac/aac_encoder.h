#pragma once
// CAacEncoder, class AacEncoder of Ambrine: the AAC encoder behind IAudioEncoder. One object writes
// one .m4a file through its AacStream.

#include "encoders/aac/aac_stream.h"
#include "encoders/aac/ambrine_identifiers.h"
#include "encoders/common/stream_encoder.h"

// Ambrine's default interface: dual, no operations of its own.
struct IAacEncoder : IDispatch {
    static constexpr IID iid = IID_IAacEncoder;
    using base_interface = IDispatch;
};

class CAacEncoder : public encoders::CStreamEncoder<CAacEncoder, IAacEncoder, ambrine::AacStream> { };
