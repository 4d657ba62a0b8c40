#pragma once
// The parse behind ParseCueSheet, shared with the embedded sheets.

#include "cue/cue_sheet.h"

namespace cue {

// [any thread] As ParseCueSheet; with onlyImage, every track is cut from that file whatever its
// FILE line names, each to the next track's start.
CueSheet ParseSheet(std::string_view bytes, const std::u16string& folder, const std::u16string* onlyImage);

} // namespace cue
