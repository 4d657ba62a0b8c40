/*
 * Puts mapped fields and pictures into an audio file through TagLib, with one writer per kind of
 * tag, picked by the extension of the format name and not of the path. WriteTags opens one
 * CheckedStream, and the chosen writer's TagLib file works on it. A writer fills the tag, collects
 * in leftOut the names of what it could not place, and ends in saved(), which turns the save's
 * success into the outcome. WriteTags then asks the stream whether its writes went through, which
 * can still turn Written into NotSaved.
 */
#include "tags/tag_writer.h"

#include "platform/base/path_parts.h"
#include "platform/base/utf.h"
#include "tags/checked_stream.h"
#include "tags/id3v2_fields.h"
#include "tags/info_strings.h"
#include "tags/library_names.h"
#include "tags/picture_size.h"
#include "tags/tag_room.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace tags {
namespace {

TagLib::String utf8(const std::string& text) { return TagLib::String(text, TagLib::String::UTF8); }

TagLib::ByteVector bytesOf(const std::string& bytes)
{
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

void noteLeftOut(const TagLib::PropertyMap& unsupported, TagWriteResult& result)
{
    // setProperties gives back the properties it could not store; their keys are reported as
    // UTF-8, their values are not.
    for (const auto& entry : unsupported)
        result.leftOut.push_back(entry.first.to8Bit(true));
}

// A field's values as one, for the tags that hold one value per field (MP4 atoms, INFO chunks).
TagLib::String oneValue(const TagLib::StringList& values) { return values.toString("; "); }

using Pictures = std::vector<const SourcePicture*>;

void addId3Pictures(TagLib::ID3v2::Tag& tag, const Pictures& pictures)
{
    for (const SourcePicture* each : pictures) {
        const SourcePicture& picture = *each;
        // Held by a unique_ptr until addFrame takes it, so an exception while it is being filled
        // does not leak it.
        auto frame = std::make_unique<TagLib::ID3v2::AttachedPictureFrame>();
        frame->setTextEncoding(TagLib::String::UTF8);
        frame->setMimeType(picture.mimeType);
        frame->setDescription(utf8(picture.description));
        frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(picture.type));
        frame->setPicture(bytesOf(picture.bytes));
        tag.addFrame(frame.release()); // the tag owns its frames
    }
}

// Vorbis comments keep number and total apart by convention.
TagLib::PropertyMap splitTotals(TagLib::PropertyMap properties)
{
    // "3/12" in TRACKNUMBER becomes "3" with TRACKTOTAL "12"; "3/" becomes "3" and adds no total.
    // A total the map already has wins over the one after the slash. Only a field's first value is
    // looked at. The map is a by-value parameter, so the caller's fields keep their combined form.
    const auto split = [&properties](const char* numberKey, const char* totalKey) {
        if (!properties.contains(numberKey))
            return;
        TagLib::String& number = properties[numberKey].front();
        const int slash = number.find("/");
        if (slash < 0)
            return;
        // Copied before number is cut: number is a reference into the map, and the next assignment
        // removes the part after the slash.
        const TagLib::String total = number.substr(static_cast<unsigned>(slash) + 1);
        number = number.substr(0, static_cast<unsigned>(slash));
        if (!total.isEmpty() && !properties.contains(totalKey))
            properties.insert(totalKey, TagLib::StringList(total));
    };
    split("TRACKNUMBER", "TRACKTOTAL");
    split("DISCNUMBER", "DISCTOTAL");
    return properties;
}

// Builds the picture block that both FLAC files and Vorbis comments take. The caller holds it
// until release() passes it to an owner.
std::unique_ptr<TagLib::FLAC::Picture> flacPicture(const SourcePicture& picture)
{
    auto block = std::make_unique<TagLib::FLAC::Picture>();
    // FLAC uses the picture type numbers of ID3v2, so the same picture.type serves here and in
    // addId3Pictures.
    block->setType(static_cast<TagLib::FLAC::Picture::Type>(picture.type));
    block->setMimeType(picture.mimeType);
    block->setDescription(utf8(picture.description));
    block->setData(bytesOf(picture.bytes));
    // Readers size a cover from these before loading it.
    const PictureSize size = ReadPictureSize(picture.bytes);
    block->setWidth(static_cast<int>(size.width));
    block->setHeight(static_cast<int>(size.height));
    block->setColorDepth(static_cast<int>(size.depth));
    block->setNumColors(static_cast<int>(size.colours));
    return block;
}

void writeXiph(TagLib::Ogg::XiphComment& comment, const MappedFields& fields,
               const std::vector<SourcePicture>& pictures, TagWriteResult& result)
{
    noteLeftOut(comment.setProperties(splitTotals(fields.properties)), result);
    for (const SourcePicture& picture : pictures)
        comment.addPicture(flacPicture(picture).release()); // the comment owns its pictures
}

// APE keeps one picture per type in "Cover Art (...)" items; FFmpeg knows the picture's format
// only from the file name stored before the bytes.
const char* apeCoverKey(int type)
{
    switch (static_cast<PictureType>(type)) {
    case PictureType::FrontCover:
        return "Cover Art (Front)";
    case PictureType::BackCover:
        return "Cover Art (Back)";
    case PictureType::Leaflet:
        return "Cover Art (Leaflet)";
    case PictureType::Media:
        return "Cover Art (Media)";
    case PictureType::LeadArtist:
        return "Cover Art (Lead Artist)";
    case PictureType::Artist:
        return "Cover Art (Artist)";
    // Types without a case of their own share this key, so writeApe can store at most one picture
    // of them all and names the others in leftOut.
    default:
        return "Cover Art (Other)";
    }
}

const char* apeCoverFileName(const std::string& mimeType)
{
    if (mimeType == "image/png")
        return "cover.png";
    if (mimeType == "image/gif")
        return "cover.gif";
    if (mimeType == "image/bmp")
        return "cover.bmp";
    if (mimeType == "image/webp")
        return "cover.webp";
    // An empty or unlisted MIME type ends here too: the APE item needs some file name in front of
    // the picture's bytes.
    return "cover.jpg";
}

// Each writer calls this last. Its early returns keep the NotOpened that a new TagWriteResult
// starts with, so Written and NotSaved both mean that a save was tried.
TagWriteResult saved(bool ok, TagWriteResult result)
{
    result.outcome = ok ? TagWriteOutcome::Written : TagWriteOutcome::NotSaved;
    return result;
}

TagWriteResult writeMp3(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    // The last argument skips reading the audio properties, which writing a tag does not need.
    TagLib::MPEG::File mp3(file, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!mp3.isValid())
        return result;
    TagLib::ID3v2::Tag& tag = *mp3.ID3v2Tag(true);
    // A copy, because FitIntoRoom erases values from the map it is given and fields belongs to the
    // caller.
    TagLib::PropertyMap properties = fields.properties;
    const Pictures fitting = FitIntoRoom(kId3v2Room, properties, pictures, result.leftOut);
    WriteId3v2Fields(tag, properties, fields, result.leftOut);
    addId3Pictures(tag, fitting);
    // Only the ID3v2 tag is saved. StripOthers removes other kinds of tag from the file, and
    // DoNotDuplicate keeps TagLib from copying values between ID3v2 and ID3v1.
    return saved(mp3.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4,
                          TagLib::File::DoNotDuplicate),
                 std::move(result));
}

TagWriteResult writeApe(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    TagLib::APE::File ape(file, false);
    if (!ape.isValid())
        return result;
    TagLib::APE::Tag& tag = *ape.APETag(true);
    TagLib::PropertyMap properties = fields.properties;
    const Pictures fitting = FitIntoRoom(kApeRoom, properties, pictures, result.leftOut);
    noteLeftOut(tag.setProperties(properties), result);
    for (const SourcePicture* each : fitting) {
        const SourcePicture& picture = *each;
        const TagLib::String key = apeCoverKey(picture.type);
        // TagLib keeps its APE items under upper-case keys, so the lookup needs key.upper(). A
        // cover already under that key, from this loop or from the file, stays, and the later
        // picture is reported by its item key instead of "pictures".
        if (tag.itemListMap().contains(key.upper())) {
            result.leftOut.push_back(key.to8Bit());
            continue;
        }
        // The item's value is the file name, a zero byte, then the picture's bytes. The name is
        // taken without its terminator, so the zero has to be appended. The true given to Item
        // below marks the value as binary.
        TagLib::ByteVector value(apeCoverFileName(picture.mimeType));
        value.append('\0');
        value.append(bytesOf(picture.bytes));
        tag.setItem(key, TagLib::APE::Item(key, value, true));
    }
    return saved(ape.save(), std::move(result));
}

// The INFO chunk holds what its few ids have room for; the ID3v2 chunk holds everything. (FFmpeg
// reads a WAV file's ID3v2 chunk only when it has no INFO fields: its readers see these.)
void writeInfo(TagLib::RIFF::Info::Tag& info, const TagLib::PropertyMap& properties)
{
    // A missing property gives an empty string, and TagLib removes an INFO field that is set to
    // one, so no old value of the file stays beside the new ones. Several values are joined: "A"
    // and "B" become "A; B".
    const auto value = [&properties](const char* key) {
        return properties.contains(key) ? oneValue(properties[key]) : TagLib::String();
    };
    info.setTitle(value("TITLE"));
    info.setArtist(value("ARTIST"));
    info.setAlbum(value("ALBUM"));
    info.setComment(value("COMMENT"));
    info.setGenre(value("GENRE"));
    info.setFieldText("ICRD", value("DATE"));
    info.setFieldText("IMUS", value("COMPOSER"));
    info.setFieldText("IPRT", value("TRACKNUMBER"));
}

TagWriteResult writeWav(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    // Comes before wav is constructed, because the constructor already parses the strings of an
    // INFO chunk.
    UseUtf8InfoStrings();
    TagWriteResult result;
    TagLib::RIFF::WAV::File wav(file, false);
    if (!wav.isValid())
        return result;
    TagLib::ID3v2::Tag& tag = *wav.ID3v2Tag();
    TagLib::PropertyMap properties = fields.properties;
    const Pictures fitting = FitIntoRoom(kId3v2Room, properties, pictures, result.leftOut);
    WriteId3v2Fields(tag, properties, fields, result.leftOut);
    addId3Pictures(tag, fitting);
    // Gets the map FitIntoRoom has trimmed, so a value dropped for its size from the ID3v2 chunk
    // does not turn up in INFO either.
    writeInfo(*wav.InfoTag(), properties);
    return saved(wav.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4),
                 std::move(result));
}

TagWriteResult writeFlac(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    TagLib::FLAC::File flac(file, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!flac.isValid())
        return result;
    // Split before the room is measured, so that sizes and left-out names are those of the fields
    // as they are written, TRACKTOTAL apart from TRACKNUMBER.
    TagLib::PropertyMap properties = splitTotals(fields.properties);
    const Pictures fitting = FitIntoRoom(kFlacRoom, properties, pictures, result.leftOut);
    noteLeftOut(flac.xiphComment(true)->setProperties(properties), result);
    // FLAC pictures are metadata blocks of the file, not part of the comment, so they are added to
    // flac and not through writeXiph.
    for (const SourcePicture* picture : fitting)
        flac.addPicture(flacPicture(*picture).release()); // the file owns its pictures
    return saved(flac.save(), std::move(result));
}

TagLib::MP4::CoverArt::Format mp4CoverFormat(const std::string& mimeType)
{
    if (mimeType == "image/jpeg" || mimeType == "image/jpg")
        return TagLib::MP4::CoverArt::JPEG;
    if (mimeType == "image/png")
        return TagLib::MP4::CoverArt::PNG;
    if (mimeType == "image/gif")
        return TagLib::MP4::CoverArt::GIF;
    if (mimeType == "image/bmp")
        return TagLib::MP4::CoverArt::BMP;
    // A picture of another type is still stored, with its format marked as unknown.
    return TagLib::MP4::CoverArt::Unknown;
}

// The "covr" atom has no picture types: the front cover goes first, where players look.
TagWriteResult writeMp4(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    TagLib::MP4::File mp4(file, false);
    if (!mp4.isValid() || !mp4.tag())
        return result;
    TagLib::MP4::Tag& tag = *mp4.tag();
    TagLib::PropertyMap properties = fields.properties;
    // Measured before the values are joined, which cannot push the tag past its limit: each value
    // was counted with 16 bytes of framing, and joining adds only the two of "; ".
    Pictures fitting = FitIntoRoom(kMp4Room, properties, pictures, result.leftOut);
    // Players read one value of an atom.
    for (auto& entry : properties)
        entry.second = TagLib::StringList(oneValue(entry.second));
    // Stable, so the other pictures keep their order: back, front, media becomes front, back,
    // media.
    std::stable_partition(fitting.begin(), fitting.end(), [](const SourcePicture* picture) {
        return picture->type == static_cast<int>(PictureType::FrontCover);
    });
    // What the atoms have no name for (ReplayGain among them) goes into iTunes' free-form atoms,
    // which FFmpeg reads under the same names; ReplayGain's under the lower-case names players read.
    for (const auto& [key, values] : tag.setProperties(properties)) {
        const std::string_view libraryName = LibraryFieldName(key.to8Bit(true));
        // A key without a library name is used as it is: REPLAYGAIN_TRACK_GAIN would then end as
        // "----:com.apple.iTunes:replaygain_track_gain".
        std::string name = libraryName.empty() ? key.to8Bit(true) : std::string(libraryName);
        if (name.starts_with("REPLAYGAIN_"))
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // Each field setProperties gave back gets an atom here, so the only fields writeMp4 names
        // in leftOut are those FitIntoRoom dropped.
        tag.setItem("----:com.apple.iTunes:" + TagLib::String(name, TagLib::String::UTF8), TagLib::MP4::Item(values));
    }
    TagLib::MP4::CoverArtList covers;
    for (const SourcePicture* picture : fitting)
        covers.append(TagLib::MP4::CoverArt(mp4CoverFormat(picture->mimeType), bytesOf(picture->bytes)));
    // Without a picture to write, "covr" is not set at all, instead of being replaced by an empty
    // list.
    if (!covers.isEmpty())
        tag.setItem("covr", TagLib::MP4::Item(covers));
    return saved(mp4.save(), std::move(result));
}

// Serves Opus and Vorbis alike: the tag of both file classes is a Xiph comment, which is what
// writeXiph fills.
template <class OggFile>
TagWriteResult writeOgg(TagLib::IOStream* file, const MappedFields& fields, const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    OggFile ogg(file, false);
    if (!ogg.isValid() || !ogg.tag())
        return result;
    writeXiph(*ogg.tag(), fields, pictures, result);
    return saved(ogg.save(), std::move(result));
}

TagWriteResult writeOther(TagLib::IOStream* file, const MappedFields& fields,
                          const std::vector<SourcePicture>& pictures)
{
    TagWriteResult result;
    // FileRef works out the format from the stream by itself; the extension of the format name
    // only led here.
    TagLib::FileRef ref(file, false);
    if (ref.isNull())
        return result;
    noteLeftOut(ref.file()->setProperties(fields.properties), result);
    if (!pictures.empty())
        result.leftOut.push_back("pictures");
    return saved(ref.save(), std::move(result));
}

// "Song.MP3" gives "mp3"; a name without a dot, or with nothing after its last one, gives an empty
// string.
std::string lowerExtension(const std::string& file)
{
    const std::string_view name = base::fileNameOf(file);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

} // namespace

TagWriteResult WriteTags(const std::u16string& path, const std::u16string& formatName, const MappedFields& fields,
                         const std::vector<SourcePicture>& pictures)
{
    const std::string file = base::toUtf8(path).value_or(std::string());
    // A format name that does not convert to UTF-8 or has no extension leaves ext empty, which
    // matches no case below and goes to writeOther.
    const std::string ext = lowerExtension(base::toUtf8(formatName).value_or(std::string()));
    CheckedStream stream(file);
    if (!stream.isOpen())
        return {};
    // Each writer's TagLib file object is destroyed before the lambda returns, so nothing uses the
    // stream any more when finish() is called. TagLib does not own a stream it is handed, which is
    // why the stream lives out here.
    TagWriteResult result = [&] {
        if (ext == "mp3")
            return writeMp3(&stream, fields, pictures);
        if (ext == "ape")
            return writeApe(&stream, fields, pictures);
        if (ext == "wav")
            return writeWav(&stream, fields, pictures);
        if (ext == "flac")
            return writeFlac(&stream, fields, pictures);
        if (ext == "m4a")
            return writeMp4(&stream, fields, pictures);
        if (ext == "opus")
            return writeOgg<TagLib::Ogg::Opus::File>(&stream, fields, pictures);
        if (ext == "ogg" || ext == "oga")
            return writeOgg<TagLib::Ogg::Vorbis::File>(&stream, fields, pictures);
        return writeOther(&stream, fields, pictures);
    }();
    // Only ID3v2 has a frame for ratings that players share.
    if (!fields.ratings.empty() && ext != "mp3" && ext != "wav" && result.outcome == TagWriteOutcome::Written)
        result.leftOut.push_back("rating");
    // A save that lost a write (a full disk) left the file broken, whatever TagLib says.
    if (!stream.finish() && result.outcome == TagWriteOutcome::Written)
        result.outcome = TagWriteOutcome::NotSaved;
    // Reached both when TagLib reported a failed save and when only the stream noticed one.
    if (result.outcome == TagWriteOutcome::NotSaved)
        result.saveError = stream.error();
    return result;
}

} // namespace tags
