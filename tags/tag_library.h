#pragma once
// The tag step for a program that should not pay for it at start: the tag library (TagLib and
// FFmpeg's demuxers with it, well over a hundred libraries) is loaded at the first call, by the
// dynamic loader's search of the program's own library folder, and stays loaded.

#include "tags/copy_tags.h"

namespace tags {

// [any thread; as CopyTags] CopyTags of the tag library. NotWritten, naming why, when the library
// cannot be loaded (the output is then as its writer left it). Never throws.
TagCopyResult CopyTagsOnDemand(const std::u16string& source, const std::u16string& output,
                               const std::u16string& formatName, const std::vector<SourceField>& overrides = {});

} // namespace tags
