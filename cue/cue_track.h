#pragma once
// A track of an album image as the batch uses it: the part of its file to decode and the fields
// its sheet gives it, and the small helpers on tracks that need no parsing (cue_sheet.h reads sheets).

#include "platform/media/decode_span.h"
#include "tags/source_tags.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cue {

struct CueTrack {
    int number = 0;       // as the sheet numbers it (TRACK nn)
    std::u16string image; // the file the track is cut from, as found on the disk
    DecodeSpan span;      // INDEX 01 to the next track's INDEX 01 in the same file, or to its end
    std::string title;    // UTF-8, may be empty
    // TITLE, ARTIST, ALBUM, ALBUMARTIST, TRACKNUMBER, TRACKTOTAL, DATE, GENRE, ISRC, COMPOSER
    // (those the sheet has), keyed as tags::CopyTags takes them.
    std::vector<tags::SourceField> fields;
    // Why the track cannot be converted ("the file x.flac is missing"); empty when it can.
    std::string failure;
};

struct CueSheet {
    std::vector<CueTrack> tracks;
    // Why the sheet as a whole gives no track ("not a CUE sheet"); empty when it gives some.
    std::string failure;
};

// The length of track's span in seconds, given its image's length (-1: unknown; then a track to
// the end has no length either, -1).
double TrackSeconds(const CueTrack& track, double imageSeconds);

// "mm:ss:ff": a time in 1/75 s as a sheet writes it.
std::string SheetTime(std::int64_t frames);

// True for a path whose extension is ".cue" (letter case ignored).
bool IsCueSheetPath(std::u16string_view path);

// True for a path of an image format that may carry a sheet inside (FLAC, APE, WavPack); other
// files are not opened to look.
bool MayHoldEmbeddedSheet(std::u16string_view path);

} // namespace cue
