#pragma once
// A source's text fields as TagLib reads them: each value of a field on its own, the ID3v2
// comments' and lyrics' languages and descriptions, and the ratings (POPM).

#include "tags/source_tags.h"

#include <string>
#include <string_view>

namespace tags {

enum class TagLibReading {
    NotKnown, // TagLib does not know the format or cannot open the file: nothing was read
    Whole,    // the tag names its text encoding (ID3v2, MP4): every value it holds was read
    Partial,  // the tag names none (Vorbis comments, APE, INFO) or TagLib skips user fields (ASF),
              // or the file may not be what its name says: a value TagLib cannot read as UTF-8,
              // or a field it does not name, is missing
};

// [any thread; one call per file at a time] Fills out's fields, textDetails and ratings (its
// pictures are left alone) from path (UTF-8). TagLib picks its reader by the file's extension:
// demuxer is the name of the FFmpeg demuxer that opened the file, and the reading is Whole only
// where the two agree. Nothing stays open. Never throws for a damaged tag.
TagLibReading ReadTagLibFields(const std::string& path, std::string_view demuxer, SourceTags& out);

} // namespace tags
