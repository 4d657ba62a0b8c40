#pragma once
// The tag step of a row: once an output file is complete (the encoder's file after Close, or the
// WAV file itself when nothing encodes it), the source's fields and pictures are copied into it.
// The step never fails the row: its outcome only says what could not be carried over.
//
// Call sequence: CopyTags(source, output) = ReadSourceTags -> MapFields -> WriteTags.

#include "tags/source_tags.h"

#include <string>
#include <vector>

namespace tags {

enum class TagCopyOutcome {
    Copied,        // every field and picture is in the output
    NothingToCopy, // the source has no fields or pictures: the output is left as it was (no empty tag)
    PartlyCopied,  // the output holds the rest; reason names what its format has no place for
    SourceNotRead, // FFmpeg could not open the source again: the output is left as it was
    NotWritten,    // no tagged copy could be made or saved whole: the output is as its writer left it
};

struct TagCopyResult {
    TagCopyOutcome outcome = TagCopyOutcome::NothingToCopy;
    // One line for the row's reason; empty for Copied and NothingToCopy.
    std::string reason;
};

// [the row's worker thread, never the GUI thread; one call per output at a time] Paths in UTF-16.
// The output must be a file this batch created, its writer has closed and no one else has a name
// for yet (a staged file): the tags go into a copy beside it, which replaces it only once saved
// whole, so the output's audio is never damaged; on NotWritten the output is as it was. The format
// is the one formatName's extension names (the output's final name). overrides are fields the batch
// knows better than the source (a sheet's track title, a measured gain): each replaces every value
// the source has under the same property name, the others are added; one with an empty value
// removes the source's field of that name (a gain that no longer holds). Never throws.
TagCopyResult CopyTags(const std::u16string& source, const std::u16string& output, const std::u16string& formatName,
                       const std::vector<SourceField>& overrides = {});

} // namespace tags
