#pragma once
// The tag room for a program that should not pay for it at start: the tag library (TagLib and
// FFmpeg's demuxers with it, well over a hundred libraries) is loaded at the first call, by the
// dynamic loader's search of the program's own library folder, and stays loaded.

#include "tags/copy_tags.h"
#include "tags/source_tags.h"

#include <string>

namespace tags {

// [any thread; as CopyTags] CopyTags of the tag library. NotWritten, naming why, when the library
// cannot be loaded (the output is then as its writer left it). Never throws.
TagCopyResult CopyTagsOnDemand(const std::u16string& source, const std::u16string& output,
                               const std::u16string& formatName, const std::vector<SourceField>& overrides = {});

// [any thread; as ReadSourceTags] ReadSourceTags of the tag library; E_FAIL with *out empty when
// the library cannot be loaded.
HRESULT ReadSourceTagsOnDemand(const std::u16string& path, SourceTags* out);

// [any thread; as PropertyNameFor] PropertyNameFor of the tag library; empty when it cannot be loaded.
std::string PropertyNameForOnDemand(const std::string& sourceKey);

} // namespace tags
