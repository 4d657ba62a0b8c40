/*
 * Translates a property name into the name other tools read it under, by a linear search of a
 * small constant table. The comparison is exact, so a lower-case property name finds nothing.
 */
#include "tags/library_names.h"

#include <array>
#include <utility>

namespace tags {
namespace {

// The 16 must keep up with the rows: one row more does not compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNames = {{
    {"MUSICBRAINZ_ARTISTID", "MusicBrainz Artist Id"},
    {"MUSICBRAINZ_ALBUMID", "MusicBrainz Album Id"},
    {"MUSICBRAINZ_ALBUMARTISTID", "MusicBrainz Album Artist Id"},
    {"MUSICBRAINZ_RELEASEGROUPID", "MusicBrainz Release Group Id"},
    {"MUSICBRAINZ_RELEASETRACKID", "MusicBrainz Release Track Id"},
    {"MUSICBRAINZ_WORKID", "MusicBrainz Work Id"},
    {"MUSICBRAINZ_DISCID", "MusicBrainz Disc Id"},
    {"MUSICBRAINZ_TRMID", "MusicBrainz TRM Id"},
    {"MUSICBRAINZ_ORIGINALALBUMID", "MusicBrainz Original Album Id"},
    {"MUSICBRAINZ_ORIGINALARTISTID", "MusicBrainz Original Artist Id"},
    {"RELEASETYPE", "MusicBrainz Album Type"},
    {"RELEASESTATUS", "MusicBrainz Album Status"},
    {"RELEASECOUNTRY", "MusicBrainz Album Release Country"},
    {"ACOUSTID_ID", "Acoustid Id"},
    {"ACOUSTID_FINGERPRINT", "Acoustid Fingerprint"},
    {"MUSICIP_PUID", "MusicIP PUID"},
}};

} // namespace

// The returned view points at a string literal, so it stays valid after the call.
std::string_view LibraryFieldName(std::string_view property)
{
    for (const auto& [name, libraryName] : kNames)
        if (name == property)
            return libraryName;
    return {};
}

} // namespace tags
