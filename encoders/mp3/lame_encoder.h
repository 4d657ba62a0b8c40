#pragma once
// CLameEncoder, class LameEncoder of Brisklet: the MP3 encoder behind IAudioEncoder. One object
// writes one MP3 file through its CLameStream.

#include "encoders/common/stream_encoder.h"
#include "encoders/mp3/brisklet_identifiers.h"
#include "encoders/mp3/lame_stream.h"

// Brisklet's default interface: dual, no operations of its own.
struct ILameEncoder : IDispatch {
    static constexpr IID iid = IID_ILameEncoder;
    using base_interface = IDispatch;
};

class CLameEncoder : public encoders::CStreamEncoder<CLameEncoder, ILameEncoder, brisklet::CLameStream> { };
