#pragma once
// Writes mapped fields and pictures into a finished output file with TagLib, in the tag each
// format is read with: MP3 ID3v2.4 (no ID3v1), APE APEv2, WAV RIFF INFO plus an ID3v2 chunk,
// FLAC / Ogg Vorbis / Opus Vorbis comments with pictures, M4A MP4 atoms with "covr"; any other
// format TagLib writes gets the fields only.

#include "tags/source_tags.h"
#include "tags/tag_fields.h"

#include <string>
#include <vector>

namespace tags {

enum class TagWriteOutcome {
    Written,   // every field and picture the format has a place for is in the file
    NotOpened, // TagLib cannot open the file or does not know its format: the file is unchanged
    NotSaved,  // the save failed (read-only, disk full): the file may be broken
};

struct TagWriteResult {
    TagWriteOutcome outcome = TagWriteOutcome::NotOpened;
    // What the format had no place for: property names, "pictures" when pictures were dropped.
    std::vector<std::string> leftOut;
    // With NotSaved: the errno value of the write that failed (0: TagLib gave up on its own).
    int saveError = 0;
};

// [any thread; never two calls on one file at once] Adds the fields and pictures to the file at
// path (UTF-16), in the format formatName's extension names (path may be a staged name). The file
// must be complete and closed by its writer. What the format's tag has no room for (tag_room.h)
// is left out and named. Pictures are written byte for byte as given. NotSaved when any write of
// the save failed: the file may then be broken, so tag a copy. The caller keeps what it passes.
TagWriteResult WriteTags(const std::u16string& path, const std::u16string& formatName, const MappedFields& fields,
                         const std::vector<SourcePicture>& pictures);

} // namespace tags
