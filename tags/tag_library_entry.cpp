#include "tags/tag_library_entry.h"

#include "tags/tag_fields.h"

#include <type_traits>

// C++ types across the border are fine: the library and its callers are built together.
extern "C" tags::TagCopyResult wavory_copy_tags(const std::u16string& source, const std::u16string& output,
                                                const std::u16string& formatName,
                                                const std::vector<tags::SourceField>& overrides)
{
    return tags::CopyTags(source, output, formatName, overrides);
}

extern "C" HRESULT wavory_read_source_tags(const std::u16string& path, tags::SourceTags* out)
{
    return tags::ReadSourceTags(path, out);
}

extern "C" std::string wavory_property_name_for(const std::string& sourceKey)
{
    return tags::PropertyNameFor(sourceKey);
}

// Checked here so the entries and what their callers take cannot drift apart.
static_assert(std::is_same_v<decltype(&wavory_copy_tags), tags::CopyTagsEntry>);
static_assert(std::is_same_v<decltype(&wavory_read_source_tags), tags::ReadSourceTagsEntry>);
static_assert(std::is_same_v<decltype(&wavory_property_name_for), tags::PropertyNameForEntry>);
