/*
 * Pairs the library's file name with, for each of three exported functions, its symbol name and
 * the pointer type the looked-up address is cast to.
 */
#pragma once
// What the tag library exports for the on-demand calls (tag_library.h): one unmangled name each.

#include "tags/copy_tags.h"
#include "tags/source_tags.h"

#include <string>

namespace tags {

inline constexpr const char* kTagLibraryName = "libwavory_tags.so";

// A looked-up symbol carries no type, so a changed signature of the exported function needs the
// alias below changed with it.
inline constexpr const char* kCopyTagsEntryName = "wavory_copy_tags";
using CopyTagsEntry = TagCopyResult (*)(const std::u16string& source, const std::u16string& output,
                                        const std::u16string& formatName, const std::vector<SourceField>& overrides);

inline constexpr const char* kReadSourceTagsEntryName = "wavory_read_source_tags";
using ReadSourceTagsEntry = HRESULT (*)(const std::u16string& path, SourceTags* out);

inline constexpr const char* kPropertyNameForEntryName = "wavory_property_name_for";
using PropertyNameForEntry = std::string (*)(const std::string& sourceKey);

} // namespace tags
