#include "cue/cue_library_entry.h"

#include "cue/cue_sheet.h"

#include <type_traits>

// C++ types across the border are fine: the library and its callers are built together.
extern "C" cue::CueSheet wavory_read_cue_sheet(const std::u16string& path) { return cue::ReadCueSheet(path); }

extern "C" cue::CueSheet wavory_read_embedded_cue_sheet(const std::u16string& path)
{
    return cue::ReadEmbeddedCueSheet(path);
}

extern "C" double wavory_image_seconds(const std::u16string& image) { return cue::ImageSeconds(image); }

// Checked here so the entries and what their callers take cannot drift apart.
static_assert(std::is_same_v<decltype(&wavory_read_cue_sheet), cue::ReadSheetEntry>);
static_assert(std::is_same_v<decltype(&wavory_read_embedded_cue_sheet), cue::ReadSheetEntry>);
static_assert(std::is_same_v<decltype(&wavory_image_seconds), cue::ImageSecondsEntry>);
