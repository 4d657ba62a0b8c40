/*
 * Carries a source's tags into a finished output by tagging a copy and renaming it over the
 * output. copy reads and maps the source's fields, merges the overrides, has WriteTags save into
 * the TagCopy, and calls replace only after a complete save. Each return before that leaves the
 * output alone, and TagCopy's destructor deletes the copy. CopyTags wraps this so that exceptions
 * become a result.
 */
#include "tags/copy_tags.h"

#include "tags/source_tags.h"
#include "tags/tag_fields.h"
#include "tags/tag_writer.h"

#include "platform/base/full_io.h"
#include "platform/base/staged_file.h"
#include "platform/base/utf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <utility>

namespace tags {
namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

TagCopyResult notWritten(const std::string& why)
{
    return {TagCopyOutcome::NotWritten, std::string("tags could not be written: ") + why};
}

// A copy of output beside it, to tag; removed again when the object goes unless kept.
class TagCopy {
public:
    explicit TagCopy(const std::string& output)
    {
        base::UniqueFd to = base::createStagedFile(output, &m_path);
        if (!to) {
            // errno is saved at once, before a later call can change it.
            m_error = errno;
            return;
        }
        const base::UniqueFd from(::open(output.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        m_error = !from ? errno : base::copyAll(from.get(), to.get());
        // Closing can still report a failed write, so the copy counts as whole only after this
        // succeeds. It also means no descriptor of this object is open on the copy when WriteTags
        // opens it by path.
        if (m_error == 0 && !to.close())
            m_error = errno;
    }
    ~TagCopy()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TagCopy(const TagCopy&) = delete;
    TagCopy& operator=(const TagCopy&) = delete;

    // 0 when the copy is whole, else the errno value that stopped it.
    int error() const { return m_error; }
    const std::string& path() const { return m_path; }
    // Puts the copy in output's place; 0 or the errno value.
    int replace(const std::string& output)
    {
        // Both names are in the same directory, so the rename swaps the file in one step and a
        // reader sees either the old output or the tagged one.
        if (std::rename(m_path.c_str(), output.c_str()) != 0)
            return errno;
        // The staged name no longer exists; an empty path tells the destructor that there is
        // nothing to remove.
        m_path.clear();
        return 0;
    }

private:
    std::string m_path;
    int m_error = 0;
};

TagCopyResult copy(const std::u16string& source, const std::u16string& output, const std::u16string& formatName,
                   const std::vector<SourceField>& overrides)
{
    SourceTags found;
    if (FAILED(ReadSourceTags(source, &found)))
        return {TagCopyOutcome::SourceNotRead, "tags could not be read from the source"};
    MappedFields fields = MapFields(found.fields);
    // MapFields is given only the field list, so the frame details and ratings are handed over
    // separately. The pictures stay in found until WriteTags.
    fields.textDetails = std::move(found.textDetails);
    fields.ratings = std::move(found.ratings);
    const MappedFields known = MapFields(overrides);
    for (const auto& [name, values] : known.properties) {
        // A list holding exactly one empty string is the request to remove a field. An override of
        // "-6.50 dB" replaces all the source's values under that name, while "" erases them and
        // adds nothing.
        if (values == TagLib::StringList(TagLib::String()))
            fields.properties.erase(name);
        else
            fields.properties.replace(name, values);
    }
    fields.unnamed.insert(fields.unnamed.end(), known.unnamed.begin(), known.unnamed.end());
    // Tested after the merge, because overrides can give an untagged source something to write or
    // remove the last property it had.
    if (fields.properties.isEmpty() && found.pictures.empty() && fields.ratings.empty())
        return {TagCopyOutcome::NothingToCopy, {}};

    // Tagged on a copy: a save that fails part way (a full disk) never touches the output's audio.
    const std::string outputPath = base::toUtf8(output).value_or(std::string());
    TagCopy tagged(outputPath);
    if (tagged.error() != 0)
        return notWritten(std::strerror(tagged.error()));
    // The format is taken from formatName, so the staged copy's own name does not matter.
    TagWriteResult written =
        WriteTags(base::toUtf16(tagged.path()).value_or(std::u16string()), formatName, fields, found.pictures);
    switch (written.outcome) {
    case TagWriteOutcome::NotOpened:
        return notWritten("the output's tags cannot be opened");
    case TagWriteOutcome::NotSaved:
        return notWritten(written.saveError != 0
                              ? std::string("the output could not be saved: ") + std::strerror(written.saveError)
                              : std::string("the output could not be saved"));
    case TagWriteOutcome::Written:
        break;
    }
    if (const int error = tagged.replace(outputPath))
        return notWritten(std::strerror(error));
    // Two kinds of loss are reported together: what the writer had no place for, and the fields
    // MapFields put in unnamed. By now the tagged file is already in place, so they only change
    // the outcome and the reason.
    written.leftOut.insert(written.leftOut.end(), fields.unnamed.begin(), fields.unnamed.end());
    if (written.leftOut.empty())
        return {TagCopyOutcome::Copied, {}};
    return {TagCopyOutcome::PartlyCopied, "tags could not be written: " + joined(written.leftOut)};
}

} // namespace

TagCopyResult CopyTags(const std::u16string& source, const std::u16string& output, const std::u16string& formatName,
                       const std::vector<SourceField>& overrides)
{
    // An exception thrown before the rename unwinds through TagCopy, so the staged copy is deleted
    // here as well.
    try {
        return copy(source, output, formatName, overrides);
    } catch (const std::bad_alloc&) {
        return notWritten("out of memory");
    } catch (...) {
        return {TagCopyOutcome::NotWritten, "tags could not be written"};
    }
}

} // namespace tags
