#pragma once
// The tag step of a row: once an output file is complete (the encoder's file after Close, or the
// WAV file itself when nothing encodes it), the source's fields and pictures are copied into it.
// The step never fails the row: its outcome only says what could not be carried over.
//
// Call sequence: CopyTags(source, output) = ReadSourceTags -> MapFields -> WriteTags.

#include <string>

namespace tags {

enum class TagCopyOutcome {
    Copied,        // every field and picture is in the output
    NothingToCopy, // the source has no fields or pictures: the output is left as it was (no empty tag)
    PartlyCopied,  // the output holds the rest; reason names what its format has no place for
    SourceNotRead, // FFmpeg could not open the source again: the output is left as it was
    NotWritten,    // TagLib could not open or save the output: its audio is as the encoder left it
};

struct TagCopyResult {
    TagCopyOutcome outcome = TagCopyOutcome::NothingToCopy;
    // One line for the row's reason; empty for Copied and NothingToCopy.
    std::string reason;
};

// [the row's worker thread, never the GUI thread; one call per output at a time] Paths in UTF-16.
// The output must be a file this batch created and its writer has closed. Never throws.
TagCopyResult CopyTags(const std::u16string& source, const std::u16string& output);

} // namespace tags
