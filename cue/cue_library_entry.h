#pragma once
// What the CUE library exports for the on-demand calls (cue_on_demand.h): one unmangled name each.

#include "cue/cue_track.h"

#include <string>

namespace cue {

inline constexpr const char* kCueLibraryName = "libwavory_cue.so";

inline constexpr const char* kReadCueSheetEntryName = "wavory_read_cue_sheet";
inline constexpr const char* kReadEmbeddedCueSheetEntryName = "wavory_read_embedded_cue_sheet";
using ReadSheetEntry = CueSheet (*)(const std::u16string& path);

inline constexpr const char* kImageSecondsEntryName = "wavory_image_seconds";
using ImageSecondsEntry = double (*)(const std::u16string& image);

} // namespace cue
