#pragma once
// COpusEncoder, class OpusEncoder of Opaline: the Opus encoder behind IAudioEncoder. One object
// writes one Ogg Opus file through its OpusStream.

#include "encoders/common/stream_encoder.h"
#include "encoders/opus/opaline_identifiers.h"
#include "encoders/opus/opus_stream.h"

// Opaline's default interface: dual, no operations of its own.
struct IOpusEncoder : IDispatch {
    static constexpr IID iid = IID_IOpusEncoder;
    using base_interface = IDispatch;
};

class COpusEncoder : public encoders::CStreamEncoder<COpusEncoder, IOpusEncoder, opaline::OpusStream> { };
