#include "tags/tag_library.h"

#include "tags/tag_library_entry.h"

#include <dlfcn.h>

namespace tags {
namespace {

struct Loaded {
    CopyTagsEntry copyTags = nullptr;
    std::string whyNot;
};

// Never closed: the libraries it brings in do not all unload cleanly.
Loaded load()
{
    void* library = ::dlopen(kTagLibraryName, RTLD_NOW | RTLD_LOCAL);
    // No sanitizer wraps dlmopen, so it searches with this program's run path even where a
    // wrapped dlopen would not.
    if (!library)
        library = ::dlmopen(LM_ID_BASE, kTagLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {nullptr, std::string("the tag library could not be loaded: ") + ::dlerror()};
    auto* entry = reinterpret_cast<CopyTagsEntry>(::dlsym(library, kCopyTagsEntryName));
    if (!entry)
        return {nullptr, std::string("the tag library has no ") + kCopyTagsEntryName};
    return {entry, {}};
}

} // namespace

TagCopyResult CopyTagsOnDemand(const std::u16string& source, const std::u16string& output,
                               const std::u16string& formatName, const std::vector<SourceField>& overrides)
{
    static const Loaded loaded = load();
    if (!loaded.copyTags)
        return {TagCopyOutcome::NotWritten, loaded.whyNot};
    return loaded.copyTags(source, output, formatName, overrides);
}

} // namespace tags
