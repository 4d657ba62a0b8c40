#pragma once
// A CUE sheet as the batch uses it: the tracks an album image is cut into, each with the part of
// its file to decode and the fields the sheet gives it. Sheets are outside input: read as UTF-8
// (a byte-order mark allowed) or, where that does not fit, as Latin-1, then parsed by libcue.
//
// Call sequence: ReadCueSheet(sheet) or ReadEmbeddedCueSheet(image) -> tracks[i] (its failure
// empty: decode tracks[i].image over tracks[i].span and tag it with tracks[i].fields).

#include "cue/cue_track.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cue {

// [any thread] The sheet in bytes. FILE names are looked for in folder (UTF-16, no trailing
// separator needed); a name missing there is matched by its base name to an image beside it
// ("x.wav" -> "x.flac"). Never throws; bad input gives failures, never a crash.
CueSheet ParseCueSheet(std::string_view bytes, const std::u16string& folder);

// [any thread] Reads and parses the sheet file at path.
CueSheet ReadCueSheet(const std::u16string& path);

// [any thread] The sheet stored in image's own tags (a "CUESHEET" field, APE's "Cuesheet" item,
// a FLAC CUESHEET block); every track is cut from image itself, whatever FILE says. No tracks and
// no failure when the image holds no sheet.
CueSheet ReadEmbeddedCueSheet(const std::u16string& image);

// [any thread] The length in seconds image states (its headers read), -1 when it states none or
// cannot be opened.
double ImageSeconds(const std::u16string& image);

// The text of sheet bytes in UTF-8: a leading byte-order mark removed; UTF-16 read after its mark;
// Windows-1252 (Latin-1 with its quotes and dashes) read when the bytes are no UTF-8.
std::string SheetText(std::string_view bytes);

} // namespace cue
