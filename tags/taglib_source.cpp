#include "tags/taglib_source.h"

#include "tags/info_strings.h"
#include "tags/tag_fields.h"

#include <taglib/aifffile.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/wavfile.h>

namespace tags {
namespace {

std::string utf8(const TagLib::String& text) { return text.to8Bit(true); }

std::string languageOf(const TagLib::ByteVector& language)
{
    return language.size() == 3 ? std::string(language.data(), 3) : std::string("XXX");
}

// The file's ID3v2 tag, which is read in place of its other tags (ID3v1, APE, INFO) when present.
const TagLib::ID3v2::Tag* id3v2TagOf(TagLib::File* file)
{
    if (auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(file))
        return mp3->hasID3v2Tag() ? mp3->ID3v2Tag() : nullptr;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() && !wav->ID3v2Tag()->frameList().isEmpty() ? wav->ID3v2Tag() : nullptr;
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
    return nullptr;
}

// Removes from properties the values TagLib made of these frames: "COMMENT" or "COMMENT:" and the
// description upper-cased, and the same for "LYRICS".
template <class Frame>
void removeValuesOf(const TagLib::ID3v2::Tag& tag, const char* frameId, const TagLib::String& name,
                    TagLib::PropertyMap& properties)
{
    for (const TagLib::ID3v2::Frame* each : tag.frameList(frameId)) {
        const auto* frame = dynamic_cast<const Frame*>(each);
        if (!frame)
            continue;
        const TagLib::String key = frame->description().isEmpty() ? name : name + ":" + frame->description().upper();
        if (!properties.contains(key))
            continue;
        TagLib::StringList& values = properties[key];
        const auto at = values.find(frame->text());
        if (at != values.end())
            values.erase(at);
        if (values.isEmpty())
            properties.erase(key);
    }
}

// The tag's properties less those of its COMM and USLT frames, which are read with their details.
TagLib::PropertyMap id3v2Properties(const TagLib::ID3v2::Tag& tag)
{
    TagLib::PropertyMap properties = tag.properties();
    removeValuesOf<TagLib::ID3v2::CommentsFrame>(tag, "COMM", "COMMENT", properties);
    removeValuesOf<TagLib::ID3v2::UnsynchronizedLyricsFrame>(tag, "USLT", "LYRICS", properties);
    return properties;
}

// COMM and USLT frames as COMMENT and LYRICS values, with what the property map drops of them
// (the language, and the description's letter case). iTunes keeps data about the file in comments
// described "iTunNORM", "iTunSMPB": those are not the music's.
template <class Frame>
void addTextFrames(const TagLib::ID3v2::Tag& tag, const char* frameId, const char* property, SourceTags& out)
{
    for (const TagLib::ID3v2::Frame* each : tag.frameList(frameId)) {
        const auto* frame = dynamic_cast<const Frame*>(each);
        if (!frame || frame->text().isEmpty())
            continue;
        const std::string description = utf8(frame->description());
        if (!description.empty() && PropertyNameFor(description).empty())
            continue;
        out.fields.push_back({property, utf8(frame->text())});
        out.textDetails.push_back({property, utf8(frame->text()), languageOf(frame->language()), description});
    }
}

void addRatings(const TagLib::ID3v2::Tag& tag, SourceTags& out)
{
    for (const TagLib::ID3v2::Frame* each : tag.frameList("POPM"))
        if (const auto* popm = dynamic_cast<const TagLib::ID3v2::PopularimeterFrame*>(each))
            out.ratings.push_back({utf8(popm->email()), popm->rating(), popm->counter()});
}

// iTunes' free-form atoms TagLib's property map has no name for ("----:com.apple.iTunes:MOOD").
void addMp4FreeForm(const TagLib::MP4::File& mp4, const TagLib::PropertyMap& known, SourceTags& out)
{
    const TagLib::String prefix = "----:com.apple.iTunes:";
    if (!mp4.tag())
        return;
    for (const auto& [key, item] : mp4.tag()->itemMap()) {
        if (!key.startsWith(prefix))
            continue;
        const std::string name = utf8(key.substr(prefix.size()));
        const std::string property = PropertyNameFor(name);
        if (property.empty() || known.contains(TagLib::String(property, TagLib::String::UTF8)))
            continue;
        for (const TagLib::String& value : item.toStringList())
            out.fields.push_back({name, utf8(value)});
    }
}

TagLibReading kindOf(TagLib::File* file, std::string_view demuxer)
{
    const bool whole = (dynamic_cast<TagLib::MPEG::File*>(file) && demuxer == "mp3")
                       || (dynamic_cast<TagLib::MP4::File*>(file) && demuxer.find("mp4") != std::string_view::npos)
                       || (dynamic_cast<TagLib::RIFF::AIFF::File*>(file) && demuxer == "aiff");
    return whole ? TagLibReading::Whole : TagLibReading::Partial;
}

} // namespace

TagLibReading ReadTagLibFields(const std::string& path, std::string_view demuxer, SourceTags& out)
{
    UseUtf8InfoStrings();
    const TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull() || !ref.file()->isValid())
        return TagLibReading::NotKnown;
    TagLib::File* file = ref.file();
    const TagLib::ID3v2::Tag* id3v2 = id3v2TagOf(file);
    const TagLib::PropertyMap properties = id3v2 ? id3v2Properties(*id3v2) : file->properties();
    for (const auto& [key, values] : properties) {
        for (const TagLib::String& value : values)
            if (!value.isEmpty())
                out.fields.push_back({utf8(key), utf8(value)});
    }
    if (id3v2) {
        addTextFrames<TagLib::ID3v2::CommentsFrame>(*id3v2, "COMM", "COMMENT", out);
        addTextFrames<TagLib::ID3v2::UnsynchronizedLyricsFrame>(*id3v2, "USLT", "LYRICS", out);
        addRatings(*id3v2, out);
    }
    if (const auto* mp4 = dynamic_cast<const TagLib::MP4::File*>(file))
        addMp4FreeForm(*mp4, properties, out);
    return kindOf(file, demuxer);
}

} // namespace tags
