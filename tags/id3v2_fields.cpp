/*
 * Writes mapped fields into an ID3v2 tag, building by hand the frames for which TagLib's property
 * interface loses detail. WriteId3v2Fields splits the properties into two groups, gives the plain
 * ones to setProperties and turns the rest into comment, lyrics, identifier and user text frames.
 * Comments and lyrics get their language and description back from the details recorded with the
 * source. Ratings have no property and are added last.
 */
#include "tags/id3v2_fields.h"

#include "tags/library_names.h"

#include <taglib/commentsframe.h>
#include <taglib/popularimeterframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <memory>
#include <map>
#include <utility>

namespace tags {
namespace {

TagLib::String utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

// A property value is bare text, so the frame it came from is found again by property name and
// identical UTF-8 text. The first match wins; null means that no language or description is known
// for the value.
const TextFrameDetail* detailOf(const MappedFields& fields, const char* property, const TagLib::String& text)
{
    const std::string wanted = text.to8Bit(true);
    for (const TextFrameDetail& detail : fields.textDetails)
        if (detail.property == property && detail.text == wanted)
            return &detail;
    return nullptr;
}

// One frame per value; ID3v2 allows one frame per language and description, so a value whose pair
// is taken joins that frame's text on a line of its own.
template <class Frame>
void addTextFrames(TagLib::ID3v2::Tag& tag, const char* property, const TagLib::StringList& values,
                   const MappedFields& fields)
{
    std::map<std::pair<std::string, std::string>, Frame*> made;
    for (const TagLib::String& value : values) {
        const TextFrameDetail* detail = detailOf(fields, property, value);
        // The frame's language field is exactly three bytes, so a code of another length is not
        // used. "XXX" is ID3v2's code for an unknown language.
        const std::string language = detail && detail->language.size() == 3 ? detail->language : "XXX";
        const std::string description = detail ? detail->description : std::string();
        // The lookup inserts a null pointer for a new pair, and the reference lets the code below
        // fill that entry. Two comments "A" and "B" without details share the key "XXX" and "":
        // the first makes a frame, the second turns its text into "A", a line break and "B".
        Frame*& frame = made[{language, description}];
        if (frame) {
            frame->setText(frame->text() + "\n" + value);
            continue;
        }
        auto added = std::make_unique<Frame>(TagLib::String::UTF8);
        added->setLanguage(TagLib::ByteVector(language.data(), 3));
        added->setDescription(utf8(description));
        added->setText(value);
        // The raw pointer has to be stored before release gives the frame up. It stays usable for
        // later values because the tag keeps the frame.
        frame = added.get();
        tag.addFrame(added.release()); // the tag owns its frames
    }
}

// All values go into a single frame, and the description keeps the letter case it is given.
void addUserText(TagLib::ID3v2::Tag& tag, std::string_view description, const TagLib::StringList& values)
{
    auto frame = std::make_unique<TagLib::ID3v2::UserTextIdentificationFrame>(TagLib::String::UTF8);
    frame->setDescription(utf8(std::string(description)));
    frame->setText(values);
    tag.addFrame(frame.release());
}

// Picard's UFID owner; the id is stored as its ASCII bytes. One frame per owner.
void addRecordingId(TagLib::ID3v2::Tag& tag, const TagLib::StringList& values)
{
    const TagLib::ByteVector id = values.front().data(TagLib::String::UTF8);
    tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame("http://musicbrainz.org", id));
}

void addRatings(TagLib::ID3v2::Tag& tag, const std::vector<SourceRating>& ratings)
{
    for (const SourceRating& rating : ratings) {
        auto frame = std::make_unique<TagLib::ID3v2::PopularimeterFrame>();
        frame->setEmail(utf8(rating.email));
        frame->setRating(rating.rating);
        frame->setCounter(rating.playCount);
        tag.addFrame(frame.release());
    }
}

} // namespace

void WriteId3v2Fields(TagLib::ID3v2::Tag& tag, TagLib::PropertyMap properties, const MappedFields& fields,
                      std::vector<std::string>& leftOut)
{
    // Taken out first: TagLib would write them without language or description, upper-case the
    // TXXX descriptions, and turn a second comment into a TXXX frame.
    TagLib::PropertyMap own;
    for (const auto& [key, values] : properties) {
        const std::string name = key.to8Bit(true);
        if (name == "COMMENT" || name == "LYRICS" || name == "MUSICBRAINZ_TRACKID" || !LibraryFieldName(name).empty())
            own.insert(key, values);
    }
    // Erased in a second pass, because removing entries from properties while looping over it
    // would invalidate the loop's iterator.
    for (const auto& entry : own)
        properties.erase(entry.first);
    // Must come before the frames below are added: setProperties deletes frames whose properties
    // are missing from its map, so a comment frame added earlier would be lost. What it returns
    // are the properties it could not store.
    for (const auto& entry : tag.setProperties(properties))
        leftOut.push_back(entry.first.to8Bit(true));

    // Only names that passed the test above are in own, so the final else is reached just for
    // those with a non-empty LibraryFieldName, which becomes the frame's description.
    for (const auto& [key, values] : own) {
        const std::string name = key.to8Bit(true);
        if (name == "COMMENT")
            addTextFrames<TagLib::ID3v2::CommentsFrame>(tag, "COMMENT", values, fields);
        else if (name == "LYRICS")
            addTextFrames<TagLib::ID3v2::UnsynchronizedLyricsFrame>(tag, "LYRICS", values, fields);
        else if (name == "MUSICBRAINZ_TRACKID")
            addRecordingId(tag, values);
        else
            addUserText(tag, LibraryFieldName(name), values);
    }
    addRatings(tag, fields.ratings);
}

} // namespace tags
