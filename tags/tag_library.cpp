/*
 * Forwards each call to an entry point looked up by name in the tag library. Each wrapper keeps
 * its entry in a local static, so the lookup result, a failed one included, holds for the rest of
 * the process.
 */
#include "tags/tag_library.h"

#include "tags/tag_library_entry.h"

#include "platform/base/library_on_demand.h"

namespace tags {
namespace {

const base::LibraryOnDemand& tagLibrary()
{
    static const base::LibraryOnDemand library(kTagLibraryName);
    return library;
}

std::string whyNot(const char* entryName)
{
    // An empty failure text is taken to mean that the library loaded but lacks this entry.
    const std::string failure = tagLibrary().failure();
    return failure.empty() ? std::string("the tag library has no ") + entryName : failure;
}

} // namespace

TagCopyResult CopyTagsOnDemand(const std::u16string& source, const std::u16string& output,
                               const std::u16string& formatName, const std::vector<SourceField>& overrides)
{
    static const auto entry = tagLibrary().entry<CopyTagsEntry>(kCopyTagsEntryName);
    if (!entry)
        return {TagCopyOutcome::NotWritten, "tags could not be written: " + whyNot(kCopyTagsEntryName)};
    return entry(source, output, formatName, overrides);
}

HRESULT ReadSourceTagsOnDemand(const std::u16string& path, SourceTags* out)
{
    static const auto entry = tagLibrary().entry<ReadSourceTagsEntry>(kReadSourceTagsEntryName);
    if (!entry) {
        *out = {};
        return E_FAIL;
    }
    return entry(path, out);
}

std::string PropertyNameForOnDemand(const std::string& sourceKey)
{
    static const auto entry = tagLibrary().entry<PropertyNameForEntry>(kPropertyNameForEntryName);
    // PropertyNameFor also returns empty for keys that are not music metadata, so callers cannot
    // tell the two cases apart.
    return entry ? entry(sourceKey) : std::string();
}

} // namespace tags
