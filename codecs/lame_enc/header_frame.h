#pragma once
// The header frame a finished stream leaves for beWriteVBRHeader, and its writing into the file.

#include "codecs/lame_enc/lame_enc.h"

#include <cstdint>
#include <vector>

namespace lame_enc {

// [any thread] Keeps the final header frame of a stream that is being closed, replacing the one
// kept before, both for the process and for the calling thread. An empty frame forgets it.
void keepHeaderFrame(std::vector<std::uint8_t> frame);

// [any thread] Writes the kept frame (the calling thread's own when it closed a stream, else the
// process's last) over the reserved frame at the start of the file's audio
// (after an ID3v2 tag, if any). Only a reserved frame that is still empty, or already holds this
// very frame, is written; anything else is left untouched.
BE_ERR writeHeaderFrame(const char* path);

} // namespace lame_enc
