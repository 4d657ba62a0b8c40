#pragma once
// The open streams of the process, reached by their 32-bit handles (callers keep a 32-bit handle,
// so the encoder's pointer cannot be handed out as it is).

#include "codecs/lame_enc/lame_enc.h"

#include <lame/lame.h>

#include <cstdint>
#include <memory>

namespace lame_enc {

struct LameFlagsDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using LameFlags = std::unique_ptr<lame_global_flags, LameFlagsDeleter>;

struct Stream {
    LameFlags flags;
    int channels = 0;
    std::uint32_t chunkSamples = 0; // 16-bit samples of all channels per beEncodeChunk
    std::uint32_t bufferSize = 0;   // output bytes one call may produce, at most
};

// [any thread] Takes the stream; 0 when no handle is left (the stream is then freed).
HBE_STREAM addStream(std::unique_ptr<Stream> stream);
// [any thread] The stream of handle, or null. Valid until removeStream of the same handle, which
// only the stream's own thread calls.
Stream* findStream(HBE_STREAM handle);
// [any thread] Gives the stream back to the caller and forgets the handle; null when unknown.
std::unique_ptr<Stream> removeStream(HBE_STREAM handle);

} // namespace lame_enc
