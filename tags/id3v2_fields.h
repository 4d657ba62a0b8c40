#pragma once
// Fields into an ID3v2 tag as library tools read them: TagLib's frames for most properties;
// comments and lyrics with their language and description; the MusicBrainz and AcoustID fields
// as TXXX frames under the descriptions those tools use, the recording id as a UFID frame;
// ratings as POPM frames.

#include "tags/tag_fields.h"

#include <taglib/id3v2tag.h>

#include <string>
#include <vector>

namespace tags {

// [any thread; one call per tag at a time] Writes properties (fields' properties as they fit the
// tag's room) with fields' details and ratings into tag, which should hold no fields yet. The
// property names with no frame are added to leftOut.
void WriteId3v2Fields(TagLib::ID3v2::Tag& tag, TagLib::PropertyMap properties, const MappedFields& fields,
                      std::vector<std::string>& leftOut);

} // namespace tags
