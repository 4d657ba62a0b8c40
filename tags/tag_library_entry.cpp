#include "tags/tag_library_entry.h"

// C++ types across the border are fine: the library and its callers are built together.
extern "C" tags::TagCopyResult wavory_copy_tags(const std::u16string& source, const std::u16string& output,
                                                const std::u16string& formatName,
                                                const std::vector<tags::SourceField>& overrides)
{
    return tags::CopyTags(source, output, formatName, overrides);
}

// Checked here so the entry and what its callers take cannot drift apart.
static_assert(std::is_same_v<decltype(&wavory_copy_tags), tags::CopyTagsEntry>);
