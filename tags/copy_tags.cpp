/*
 * Copies a source's fields and pictures into an output file and turns each way this can end into
 * an outcome, with a reason where something was not carried over. copy runs the steps in order and
 * returns at the first that fails or leaves nothing to write; CopyTags wraps it so that exceptions
 * become NotWritten.
 */
#include "tags/copy_tags.h"

#include "tags/source_tags.h"
#include "tags/tag_fields.h"
#include "tags/tag_writer.h"

#include <new>

namespace tags {
namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

TagCopyResult copy(const std::u16string& source, const std::u16string& output)
{
    SourceTags found;
    if (FAILED(ReadSourceTags(source, &found)))
        return {TagCopyOutcome::SourceNotRead, "tags could not be read from the source"};
    MappedFields fields = MapFields(found.fields);
    if (fields.properties.isEmpty() && found.pictures.empty())
        return {TagCopyOutcome::NothingToCopy, {}};

    TagWriteResult written = WriteTags(output, fields, found.pictures);
    switch (written.outcome) {
    case TagWriteOutcome::NotOpened:
        return {TagCopyOutcome::NotWritten, "tags could not be written: the output's tags cannot be opened"};
    case TagWriteOutcome::NotSaved:
        return {TagCopyOutcome::NotWritten, "tags could not be written: the output could not be saved"};
    case TagWriteOutcome::Written:
        break;
    }
    // Two kinds of loss meet here: what the writer left out and the fields MapFields listed as
    // unnamed. Either one turns Copied into PartlyCopied, with the names joined as "a, b".
    written.leftOut.insert(written.leftOut.end(), fields.unnamed.begin(), fields.unnamed.end());
    if (written.leftOut.empty())
        return {TagCopyOutcome::Copied, {}};
    return {TagCopyOutcome::PartlyCopied, "tags could not be written: " + joined(written.leftOut)};
}

} // namespace

TagCopyResult CopyTags(const std::u16string& source, const std::u16string& output)
{
    try {
        return copy(source, output);
    } catch (const std::bad_alloc&) {
        return {TagCopyOutcome::NotWritten, "tags could not be written: out of memory"};
    } catch (...) {
        return {TagCopyOutcome::NotWritten, "tags could not be written"};
    }
}

} // namespace tags
