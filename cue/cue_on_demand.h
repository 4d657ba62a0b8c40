#pragma once
// Sheets for a program that should not pay for reading them at start: the CUE library (libcue,
// libFLAC and FFmpeg's demuxers with it) is loaded at the first call and stays loaded. Each call
// is its namesake of cue_sheet.h.

#include "cue/cue_track.h"

#include <string>

namespace cue {

// [any thread] ReadCueSheet; a sheet failing with the reason when the library cannot be loaded.
CueSheet ReadCueSheetOnDemand(const std::u16string& path);
// [any thread] ReadEmbeddedCueSheet; likewise.
CueSheet ReadEmbeddedCueSheetOnDemand(const std::u16string& image);
// [any thread] ImageSeconds; -1 when the library cannot be loaded.
double ImageSecondsOnDemand(const std::u16string& image);

} // namespace cue
