/*
 * Forwards each call to an entry looked up by name in the CUE library, and turns a failed lookup
 * into a failed sheet or -1.
 */
#include "cue/cue_on_demand.h"

#include "cue/cue_library_entry.h"

#include "platform/base/library_on_demand.h"

namespace cue {
namespace {

const base::LibraryOnDemand& cueLibrary()
{
    static const base::LibraryOnDemand library(kCueLibraryName);
    return library;
}

CueSheet notRead(const char* entryName)
{
    const std::string failure = cueLibrary().failure();
    CueSheet sheet;
    // An empty reason means the library reported no failure, so the missing entry is named
    // instead.
    sheet.failure = "the sheet could not be read: "
                    + (failure.empty() ? std::string("the CUE library has no ") + entryName : failure);
    return sheet;
}

} // namespace

CueSheet ReadCueSheetOnDemand(const std::u16string& path)
{
    // Looked up once; a null result is kept too, so later calls fail without another try.
    static const auto entry = cueLibrary().entry<ReadSheetEntry>(kReadCueSheetEntryName);
    return entry ? entry(path) : notRead(kReadCueSheetEntryName);
}

CueSheet ReadEmbeddedCueSheetOnDemand(const std::u16string& image)
{
    static const auto entry = cueLibrary().entry<ReadSheetEntry>(kReadEmbeddedCueSheetEntryName);
    return entry ? entry(image) : notRead(kReadEmbeddedCueSheetEntryName);
}

double ImageSecondsOnDemand(const std::u16string& image)
{
    static const auto entry = cueLibrary().entry<ImageSecondsEntry>(kImageSecondsEntryName);
    // A missing entry gives -1 too, with no reason passed on.
    return entry ? entry(image) : -1;
}

} // namespace cue
