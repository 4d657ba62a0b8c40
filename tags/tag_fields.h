#pragma once
// The one mapping from the keys FFmpeg's demuxers give a source's fields to TagLib's property
// names, which TagLib then writes into each format's own frames, items or comments.

#include "tags/source_tags.h"

#include <taglib/tpropertymap.h>

#include <string>
#include <vector>

namespace tags {

struct MappedFields {
    // TagLib property name -> values. TRACKNUMBER and DISCNUMBER read "n/N" when the total is known.
    TagLib::PropertyMap properties;
    // Source keys no tag format can hold as a name (not printable ASCII, or with "="): not written.
    std::vector<std::string> unnamed;
    // What ID3v2 keeps beside its fields: the language and description of COMMENT and LYRICS values
    // (found by their text), and ratings. The caller passes the source's own on.
    std::vector<TextFrameDetail> textDetails;
    std::vector<SourceRating> ratings;
};

// [any thread] The TagLib property name for a source key: the table's name for a known field
// ("album_artist", "Album Artist", "WM/AlbumArtist" -> "ALBUMARTIST"), empty for keys that describe
// the file rather than the music ("encoder", "major_brand", ...), otherwise the key upper-cased
// (a user-defined field). Keys compare without case, spaces, "_", "-" and "/".
std::string PropertyNameFor(const std::string& sourceKey);

// [any thread] All fields of a source under their property names; a field whose name repeats adds a
// value. Separate totals ("TRACKTOTAL") join their number as "n/N".
MappedFields MapFields(const std::vector<SourceField>& fields);

} // namespace tags
