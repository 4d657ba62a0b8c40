#pragma once
// What the tag library exports for CopyTagsOnDemand: one unmangled name for CopyTags.

#include "tags/copy_tags.h"

namespace tags {

inline constexpr const char* kTagLibraryName = "libwavory_tags.so";
inline constexpr const char* kCopyTagsEntryName = "wavory_copy_tags";
using CopyTagsEntry = TagCopyResult (*)(const std::u16string& source, const std::u16string& output,
                                        const std::u16string& formatName, const std::vector<SourceField>& overrides);

} // namespace tags
