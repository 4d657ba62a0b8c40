#pragma once
// CVorbisEncoder, class VorbisEncoder of Vesper: the Ogg Vorbis encoder behind IAudioEncoder. One
// object writes one Ogg Vorbis file through its VorbisStream.

#include "encoders/common/stream_encoder.h"
#include "encoders/vorbis/vesper_identifiers.h"
#include "encoders/vorbis/vorbis_stream.h"

// Vesper's default interface: dual, no operations of its own.
struct IVorbisEncoder : IDispatch {
    static constexpr IID iid = IID_IVorbisEncoder;
    using base_interface = IDispatch;
};

class CVorbisEncoder : public encoders::CStreamEncoder<CVorbisEncoder, IVorbisEncoder, vesper::VorbisStream> { };
