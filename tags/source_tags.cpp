#include "tags/source_tags.h"

#include "platform/base/utf.h"
#include "platform/media/filters/open_media.h"
#include "tags/tag_fields.h"
#include "tags/taglib_source.h"

extern "C" {
#include <libavutil/avstring.h>
}

#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace tags {
namespace {

// The names FFmpeg's demuxers give the picture types (in a picture stream's "comment").
constexpr std::array<std::string_view, 21> kPictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon'",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. label side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording Location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

// Picture formats every tag format may carry; others are passed over.
const char* mimeTypeOf(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_MJPEG:
        return "image/jpeg";
    case AV_CODEC_ID_PNG:
        return "image/png";
    case AV_CODEC_ID_GIF:
        return "image/gif";
    case AV_CODEC_ID_BMP:
        return "image/bmp";
    case AV_CODEC_ID_WEBP:
        return "image/webp";
    default:
        return nullptr;
    }
}

std::string textOf(const AVDictionary* dict, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(dict, key, nullptr, 0);
    return entry && entry->value ? std::string(entry->value) : std::string();
}

// APE names the type in the item's key, which FFmpeg keeps as a field of the picture stream.
constexpr std::array<std::pair<std::string_view, PictureType>, 6> kApeCoverKeys = {{
    {"Cover Art (Front)", PictureType::FrontCover},
    {"Cover Art (Back)", PictureType::BackCover},
    {"Cover Art (Leaflet)", PictureType::Leaflet},
    {"Cover Art (Media)", PictureType::Media},
    {"Cover Art (Lead Artist)", PictureType::LeadArtist},
    {"Cover Art (Artist)", PictureType::Artist},
}};

// A stream's picture type from its "comment" (ID3v2, FLAC, Vorbis comments, ASF) or its APE key;
// containers without types (MP4, Matroska) give the first picture as the front cover and the
// others as "other".
int pictureTypeOf(const AVStream& stream, bool first)
{
    const std::string name = textOf(stream.metadata, "comment");
    for (std::size_t i = 0; i < kPictureTypeNames.size(); ++i)
        if (name == kPictureTypeNames[i])
            return static_cast<int>(i);
    for (const auto& [key, type] : kApeCoverKeys)
        if (av_dict_get(stream.metadata, std::string(key).c_str(), nullptr, 0))
            return static_cast<int>(type);
    return static_cast<int>(first ? PictureType::FrontCover : PictureType::Other);
}

// A key as FFmpeg compares them (av_strcasecmp: ASCII letters without case).
std::string caseless(std::string_view key)
{
    std::string folded(key);
    for (char& c : folded)
        c = av_tolower(c);
    return folded;
}

// Each key once, the first one kept; seen holds the caseless keys already in fields.
void appendFields(const AVDictionary* dict, std::vector<SourceField>& fields, std::unordered_set<std::string>& seen)
{
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!entry->key || !entry->value || !*entry->value)
            continue;
        if (seen.insert(caseless(entry->key)).second)
            fields.push_back({base::utf8OrLatin1(entry->key), base::utf8OrLatin1(entry->value)});
    }
}

// TagLib's fields, and where its reading may lack some, FFmpeg's under the property names it lacks
// (a Vorbis comment that is not UTF-8, which FFmpeg keeps as bytes and TagLib drops).
void mergeFields(const std::u16string& path, const char* demuxer, const std::vector<SourceField>& byFfmpeg,
                 SourceTags& found)
{
    const std::optional<std::string> file = base::toUtf8(path);
    const TagLibReading reading = file ? ReadTagLibFields(*file, demuxer, found) : TagLibReading::NotKnown;
    if (reading == TagLibReading::Whole)
        return;
    std::unordered_set<std::string> read;
    for (const SourceField& field : found.fields)
        read.insert(PropertyNameFor(field.key));
    for (const SourceField& field : byFfmpeg)
        if (!read.count(PropertyNameFor(field.key)))
            found.fields.push_back(field);
}

} // namespace

HRESULT ReadSourceTags(const std::u16string& path, SourceTags* out)
{
    *out = {};
    media::ff::InputFormatContextPtr context;
    // The headers hold every field and picture; decoding the streams' start would only cost time.
    const HRESULT hr = media::openMediaFile(path, &context, media::MediaExamination::HeadersOnly);
    if (FAILED(hr))
        return hr;

    SourceTags found;
    std::vector<SourceField> byFfmpeg;
    std::unordered_set<std::string> seen;
    appendFields(context->metadata, byFfmpeg, seen);
    const int audio = av_find_best_stream(context.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0)
        appendFields(context->streams[audio]->metadata, byFfmpeg, seen);
    mergeFields(path, context->iformat->name, byFfmpeg, found);

    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        if (!(stream.disposition & AV_DISPOSITION_ATTACHED_PIC) || stream.attached_pic.size <= 0)
            continue;
        const char* mime = mimeTypeOf(stream.codecpar->codec_id);
        if (!mime)
            continue;
        SourcePicture picture;
        picture.bytes.assign(reinterpret_cast<const char*>(stream.attached_pic.data),
                             static_cast<std::size_t>(stream.attached_pic.size));
        picture.mimeType = mime;
        picture.description = base::utf8OrLatin1(textOf(stream.metadata, "title"));
        picture.type = pictureTypeOf(stream, found.pictures.empty());
        found.pictures.push_back(std::move(picture));
    }
    *out = std::move(found);
    return S_OK;
}

} // namespace tags
