#include "tags/tag_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tags {
namespace {

struct KeyName {
    std::string_view key; // folded: lower case, only letters and digits
    std::string_view property;
};

// Known fields under every name the demuxers use for them (ID3v2 frame ids, Vorbis comments,
// APE items, ASF attributes, iTunes and Matroska names). An empty property: not music metadata.
constexpr std::array kKeyNames = std::to_array<KeyName>({
    {"title", "TITLE"},
    {"artist", "ARTIST"},
    {"author", "ARTIST"},
    {"album", "ALBUM"},
    {"wmalbumtitle", "ALBUM"},
    {"albumartist", "ALBUMARTIST"},
    {"wmalbumartist", "ALBUMARTIST"},
    {"track", "TRACKNUMBER"},
    {"tracknumber", "TRACKNUMBER"},
    {"wmtracknumber", "TRACKNUMBER"},
    {"tracktotal", "TRACKTOTAL"},
    {"totaltracks", "TRACKTOTAL"},
    {"disc", "DISCNUMBER"},
    {"disk", "DISCNUMBER"},
    {"discnumber", "DISCNUMBER"},
    {"wmpartofset", "DISCNUMBER"},
    {"disctotal", "DISCTOTAL"},
    {"totaldiscs", "DISCTOTAL"},
    {"date", "DATE"},
    {"year", "DATE"},
    {"wmyear", "DATE"},
    {"tdrc", "DATE"},
    {"tyer", "DATE"},
    {"genre", "GENRE"},
    {"wmgenre", "GENRE"},
    {"composer", "COMPOSER"},
    {"wmcomposer", "COMPOSER"},
    {"comment", "COMMENT"},
    {"description", "COMMENT"},
    {"lyrics", "LYRICS"},
    {"unsyncedlyrics", "LYRICS"},
    {"wmlyrics", "LYRICS"},
    {"uslt", "LYRICS"}, // the TXXX frame the ffmpeg tool writes lyrics into
    {"isrc", "ISRC"},
    {"tsrc", "ISRC"},
    {"wmisrc", "ISRC"},
    {"musicbrainztrackid", "MUSICBRAINZ_TRACKID"},
    {"musicbrainzrecordingid", "MUSICBRAINZ_TRACKID"},
    {"musicbrainzalbumid", "MUSICBRAINZ_ALBUMID"},
    {"musicbrainzartistid", "MUSICBRAINZ_ARTISTID"},
    {"musicbrainzalbumartistid", "MUSICBRAINZ_ALBUMARTISTID"},
    {"musicbrainzreleasegroupid", "MUSICBRAINZ_RELEASEGROUPID"},
    {"musicbrainzreleasetrackid", "MUSICBRAINZ_RELEASETRACKID"},
    {"musicbrainzworkid", "MUSICBRAINZ_WORKID"},
    {"musicbrainzdiscid", "MUSICBRAINZ_DISCID"},
    {"musicbrainztrmid", "MUSICBRAINZ_TRMID"},
    {"musicbrainzoriginalalbumid", "MUSICBRAINZ_ORIGINALALBUMID"},
    {"musicbrainzoriginalartistid", "MUSICBRAINZ_ORIGINALARTISTID"},
    // The release's type, status and country under their ID3v2 / iTunes / APE names.
    {"musicbrainzalbumtype", "RELEASETYPE"},
    {"musicbrainzalbumstatus", "RELEASESTATUS"},
    {"musicbrainzalbumreleasecountry", "RELEASECOUNTRY"},
    {"acoustidid", "ACOUSTID_ID"},
    {"acoustidfingerprint", "ACOUSTID_FINGERPRINT"},
    {"musicippuid", "MUSICIP_PUID"},
    {"replaygaintrackgain", "REPLAYGAIN_TRACK_GAIN"},
    {"replaygaintrackpeak", "REPLAYGAIN_TRACK_PEAK"},
    {"replaygainalbumgain", "REPLAYGAIN_ALBUM_GAIN"},
    {"replaygainalbumpeak", "REPLAYGAIN_ALBUM_PEAK"},
    {"replaygainreferenceloudness", "REPLAYGAIN_REFERENCE_LOUDNESS"},
    // ID3v2 frames FFmpeg passes on under their frame ids; INFO's composer.
    {"tmoo", "MOOD"},
    {"tbpm", "BPM"},
    {"tkey", "INITIALKEY"},
    {"tit3", "SUBTITLE"},
    {"tpe4", "REMIXER"},
    {"tmed", "MEDIA"},
    {"tsst", "DISCSUBTITLE"},
    {"tdor", "ORIGINALDATE"},
    {"tso2", "ALBUMARTISTSORT"},
    {"tsoc", "COMPOSERSORT"},
    {"albumsort", "ALBUMSORT"},
    {"artistsort", "ARTISTSORT"},
    {"titlesort", "TITLESORT"},
    {"imus", "COMPOSER"},
    // The file, not the music: how and when this file was made, and container bookkeeping.
    {"encoder", ""},
    // Who or what made the source's encoding (ID3v2 TENC and TSSE, MP4's tool): not true of ours.
    {"encodedby", ""},
    {"encoding", ""},
    {"encodersettings", ""},
    {"encoderoptions", ""},
    {"majorbrand", ""},
    {"minorversion", ""},
    {"compatiblebrands", ""},
    {"creationtime", ""},
    {"handlername", ""},
    {"vendorid", ""},
    {"language", ""},
    {"duration", ""},
    {"itunsmpb", ""},
    {"itunnorm", ""},
    {"metadatablockpicture", ""},
    {"coverart", ""},
    {"cuesheet", ""},
    {"waveformatextensiblechannelmask", ""},
    {"bps", ""},
    {"numberofframes", ""},
    {"numberofbytes", ""},
});

std::string fold(std::string_view key)
{
    std::string folded;
    for (unsigned char c : key)
        if (std::isalnum(c))
            folded += static_cast<char>(std::tolower(c));
    return folded;
}

// Xiph and APE field names allow printable ASCII without "="; ID3v2 descriptions allow more, but
// one rule keeps a field's name the same in every format.
bool isNameable(std::string_view key)
{
    return key.size() >= 2
           && std::all_of(key.begin(), key.end(), [](unsigned char c) { return c >= 0x20 && c <= 0x7D && c != '='; });
}

bool hasTotal(const TagLib::String& number) { return number.find("/") >= 0; }

// "3" and "12" -> "3/12", unless the number already carries its total.
void joinTotal(TagLib::PropertyMap& properties, const char* numberKey, const char* totalKey)
{
    if (!properties.contains(totalKey))
        return;
    if (!properties.contains(numberKey))
        return; // a total alone stays its own field
    const TagLib::String total = properties[totalKey].front();
    properties.erase(totalKey);
    TagLib::StringList& numbers = properties[numberKey];
    if (!hasTotal(numbers.front()))
        numbers.front() = numbers.front() + "/" + total;
}

} // namespace

std::string PropertyNameFor(const std::string& sourceKey)
{
    const std::string folded = fold(sourceKey);
    // ID3v2 lyrics arrive as "lyrics-<language>" or "lyrics-<description>-<language>".
    if (folded.rfind("lyrics", 0) == 0 && sourceKey.size() > 6 && sourceKey[6] == '-')
        return "LYRICS";
    // Matroska's statistics tags.
    if (folded.rfind("statistics", 0) == 0 && !sourceKey.empty() && sourceKey[0] == '_')
        return {};
    for (const KeyName& entry : kKeyNames)
        if (entry.key == folded)
            return std::string(entry.property);
    std::string upper = sourceKey;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper;
}

MappedFields MapFields(const std::vector<SourceField>& fields)
{
    MappedFields mapped;
    for (const SourceField& field : fields) {
        const std::string name = PropertyNameFor(field.key);
        if (name.empty())
            continue;
        if (!isNameable(name)) {
            mapped.unnamed.push_back(field.key);
            continue;
        }
        const TagLib::String key(name, TagLib::String::UTF8);
        const TagLib::String value(field.value, TagLib::String::UTF8);
        if (mapped.properties.contains(key)) {
            TagLib::StringList& values = mapped.properties[key];
            if (!values.contains(value))
                values.append(value);
        } else
            mapped.properties.insert(key, TagLib::StringList(value));
    }
    joinTotal(mapped.properties, "TRACKNUMBER", "TRACKTOTAL");
    joinTotal(mapped.properties, "DISCNUMBER", "DISCTOTAL");
    return mapped;
}

} // namespace tags
