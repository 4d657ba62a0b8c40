// The one mapping table: every name the demuxers give a field finds TagLib's name for it.

#include "tags/tag_fields.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyNameFor, EachFormatsNameFindsTheSameProperty)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"album_artist", "ALBUMARTIST"},            // FFmpeg's own name
        {"Album Artist", "ALBUMARTIST"},            // APE
        {"WM/AlbumArtist", "ALBUMARTIST"},          // ASF
        {"ALBUMARTIST", "ALBUMARTIST"},             // Vorbis comment
        {"TRACKNUMBER", "TRACKNUMBER"},
        {"WM/TrackNumber", "TRACKNUMBER"},
        {"WM/PartOfSet", "DISCNUMBER"},
        {"TYER", "DATE"},
        {"Year", "DATE"},
        {"lyrics-eng", "LYRICS"},                   // ID3v2 USLT with its language
        {"lyrics-verse one-eng", "LYRICS"},
        {"UNSYNCEDLYRICS", "LYRICS"},
        {"TSRC", "ISRC"},
        {"MusicBrainz Album Id", "MUSICBRAINZ_ALBUMID"}, // ID3v2 TXXX and iTunes
        {"MusicBrainz/Album Id", "MUSICBRAINZ_ALBUMID"}, // ASF
        {"musicbrainz_albumid", "MUSICBRAINZ_ALBUMID"},  // Vorbis comment
        {"MusicBrainz Album Type", "RELEASETYPE"},       // ID3v2 TXXX, iTunes
        {"MUSICBRAINZ_ALBUMSTATUS", "RELEASESTATUS"},    // APE
        {"MusicBrainz Album Release Country", "RELEASECOUNTRY"},
        {"USLT", "LYRICS"},                         // the TXXX frame the ffmpeg tool writes
        {"replaygain_track_gain", "REPLAYGAIN_TRACK_GAIN"},
        {"Mood", "MOOD"},                           // user-defined: kept under its own name
        {"encoder", ""},                            // about the file, not the music
        {"major_brand", ""},
        {"ENCODEDBY", ""},                          // who encoded the source, not the output
        {"_STATISTICS_TAGS", ""},
        {"DURATION", ""},
    };
    for (const auto& [key, property] : cases)
        EXPECT_EQ(tags::PropertyNameFor(key), property) << key;
}

TEST(MapFields, TotalsJoinTheirNumbersAndUnnameableKeysAreReported)
{
    const tags::MappedFields mapped = tags::MapFields({
        {"TRACKNUMBER", "3"},
        {"TRACKTOTAL", "12"},
        {"disc", "1/2"},
        {"DISCTOTAL", "9"},         // the number already carries its total
        {"title", "One"},
        {"TITLE", "One"},           // the same value under a second name adds nothing
        {"artist", "A"},
        {"author", "B"},            // a second artist is kept
        {"KEY=VALUE", "x"},         // no format can name it
        {"Stimmung ä", "y"},
    });
    EXPECT_EQ(mapped.properties["TRACKNUMBER"], TagLib::StringList("3/12"));
    EXPECT_EQ(mapped.properties["DISCNUMBER"], TagLib::StringList("1/2"));
    EXPECT_FALSE(mapped.properties.contains("TRACKTOTAL"));
    EXPECT_FALSE(mapped.properties.contains("DISCTOTAL"));
    EXPECT_EQ(mapped.properties["TITLE"].size(), 1u);
    EXPECT_EQ(mapped.properties["ARTIST"].size(), 2u);
    EXPECT_EQ(mapped.unnamed, (std::vector<std::string>{"KEY=VALUE", "Stimmung ä"}));
}

} // namespace
