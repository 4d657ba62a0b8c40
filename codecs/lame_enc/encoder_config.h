#pragma once
// From the caller's BE_CONFIG record to libmp3lame's settings.

#include "codecs/lame_enc/lame_enc.h"

#include <lame/lame.h>

namespace lame_enc {

// Copies the record into *out, zero-filled beyond the dwStructSize bytes the caller gave.
// BE_ERR_INVALID_FORMAT when the record is not the LAME form or its size cannot be right.
BE_ERR readConfig(const BE_CONFIG* in, BE_CONFIG* out);

// Applies every field of the record to flags, before lame_init_params.
// BE_ERR_INVALID_FORMAT_PARAMETERS for a mode, preset or VBR method this library does not know, and
// for a sample rate below 8000 Hz (libmp3lame would overrun its buffers) or past what it can hold.
BE_ERR applyConfig(const BE_CONFIG& config, lame_global_flags* flags);

} // namespace lame_enc
