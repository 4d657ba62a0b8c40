// Outputs as music library tools read them, checked with mutagen: several values of a field stay
// several, the MusicBrainz fields arrive under the names taggers write, ID3v2 ratings, comments
// and lyrics keep what they carry, and FLAC / Ogg picture blocks state the image's size.

#include "tag_fixtures.h"

#include "platform/media/media_fixtures.h"
#include "support/test_environment.h"
#include "tags/copy_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tags = std::map<std::string, std::vector<std::string>>;
using Values = std::vector<std::string>;

std::string commandOutput(const std::string& command, int* status)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        text += buffer.data();
    *status = pclose(pipe);
    return text;
}

std::string mutagen(const std::string& arguments)
{
    int status = -1;
    const std::string text =
        commandOutput("/usr/bin/python3 " + testenv::shellQuote(WAVORY_MUTAGEN_TAGS) + " " + arguments, &status);
    if (status != 0)
        throw std::runtime_error("mutagen_tags.py " + arguments + " failed");
    return text;
}

// The file's tags as mutagen reads them, by mutagen's key.
Tags readBack(const fs::path& file)
{
    Tags tags;
    std::istringstream lines(mutagen("dump " + fixtures::q(file)));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            tags[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    return tags;
}

// Adds fields under mutagen's keys; a key given twice gets two values.
void writeWithMutagen(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string arguments = "write " + fixtures::q(file);
    for (const auto& [key, value] : fields)
        arguments += " " + testenv::shellQuote(key + "=" + value);
    mutagen(arguments);
}

struct Media {
    fs::path dir;
    fs::path tone;
};

const Media& media()
{
    static const Media made = [] {
        Media m{testenv::makeTempDir("library-tags"), {}};
        m.tone = tagtest::makeTone(m.dir);
        return m;
    }();
    return made;
}

// An untagged file of this kind, as an encoder leaves it, under a new name each call.
fs::path untagged(const std::string& kind)
{
    static int made = 0;
    return tagtest::makeOutput(media().dir, kind, media().tone, "file" + std::to_string(++made));
}

tags::TagCopyResult copyInto(const fs::path& source, const fs::path& output)
{
    return tags::CopyTags(source.u16string(), output.u16string(), output.u16string());
}

// The source's tags copied into a new untagged file of this kind (its path into *made), as mutagen
// reads them back.
Tags copiedAndReadBack(const fs::path& source, const std::string& kind, fs::path* made = nullptr)
{
    const fs::path file = untagged(kind);
    const tags::TagCopyResult result = copyInto(source, file);
    EXPECT_EQ(result.outcome, tags::TagCopyOutcome::Copied) << result.reason;
    if (made)
        *made = file;
    return readBack(file);
}

// The values under key; none when mutagen found no such key.
Values valuesOf(const Tags& read, const std::string& key)
{
    const auto found = read.find(key);
    return found == read.end() ? Values{} : found->second;
}

// The output kinds and the key each reads a field under, per tag format.
enum class Tag { Vorbis, Id3v2, Ape, Mp4 };
struct OutputKind {
    const char* kind;
    Tag tag;
};
constexpr OutputKind kOutputs[] = {{"flac", Tag::Vorbis}, {"ogg", Tag::Vorbis}, {"opus", Tag::Vorbis},
                                   {"mp3", Tag::Id3v2},   {"wav", Tag::Id3v2},  {"ape", Tag::Ape},
                                   {"m4a", Tag::Mp4}};

TEST(LibraryTags, SeveralValuesOfAFieldStaySeveralValues)
{
    const fs::path flac = untagged("flac");
    writeWithMutagen(flac, {{"ARTIST", "Ann"}, {"ARTIST", "Bob"}, {"TITLE", "Duet"}});
    const fs::path mp3 = untagged("mp3");
    writeWithMutagen(mp3, {{"TPE1", "Ann"}, {"TPE1", "Bob"}, {"TIT2", "Duet"}});
    const fs::path m4a = untagged("m4a");
    writeWithMutagen(m4a, {{"©ART", "Ann"}, {"©ART", "Bob"}, {"©nam", "Duet"}});

    for (const fs::path& source : {flac, mp3, m4a}) {
        for (const OutputKind& output : kOutputs) {
            SCOPED_TRACE(source.extension().string() + " -> " + output.kind);
            fs::path file;
            const Tags read = copiedAndReadBack(source, output.kind, &file);
            switch (output.tag) {
            case Tag::Vorbis:
                EXPECT_EQ(valuesOf(read, "ARTIST"), (Values{"Ann", "Bob"}));
                EXPECT_EQ(valuesOf(read, "TITLE"), Values{"Duet"});
                break;
            case Tag::Id3v2:
                EXPECT_EQ(valuesOf(read, "TPE1"), (Values{"Ann", "Bob"}));
                EXPECT_EQ(valuesOf(read, "TIT2"), Values{"Duet"});
                break;
            case Tag::Ape:
                EXPECT_EQ(valuesOf(read, "ARTIST"), (Values{"Ann", "Bob"}));
                break;
            case Tag::Mp4: // one value, as players read MP4 atoms
                EXPECT_EQ(valuesOf(read, "©ART"), Values{"Ann; Bob"});
                break;
            }
            // FFmpeg reads a WAV file's INFO chunk, which holds one value per field.
            if (std::string(output.kind) == "wav") {
                EXPECT_EQ(tagtest::ffprobeProperties(file)["ARTIST"], TagLib::StringList("Ann; Bob"));
            }
        }
    }
}

// Each MusicBrainz field under the name library tools read it by, per tag format.
struct MusicBrainzName {
    const char* vorbis; // also the property the batch knows it by
    const char* id3v2;
    const char* ape;
    const char* mp4; // an iTunes free-form atom
};
constexpr MusicBrainzName kMusicBrainz[] = {
    {"MUSICBRAINZ_TRACKID", "UFID:http://musicbrainz.org", "MUSICBRAINZ_TRACKID", "MusicBrainz Track Id"},
    {"MUSICBRAINZ_ALBUMID", "TXXX:MusicBrainz Album Id", "MUSICBRAINZ_ALBUMID", "MusicBrainz Album Id"},
    {"MUSICBRAINZ_ARTISTID", "TXXX:MusicBrainz Artist Id", "MUSICBRAINZ_ARTISTID", "MusicBrainz Artist Id"},
    {"MUSICBRAINZ_ALBUMARTISTID", "TXXX:MusicBrainz Album Artist Id", "MUSICBRAINZ_ALBUMARTISTID",
     "MusicBrainz Album Artist Id"},
    {"MUSICBRAINZ_RELEASEGROUPID", "TXXX:MusicBrainz Release Group Id", "MUSICBRAINZ_RELEASEGROUPID",
     "MusicBrainz Release Group Id"},
    {"MUSICBRAINZ_RELEASETRACKID", "TXXX:MusicBrainz Release Track Id", "MUSICBRAINZ_RELEASETRACKID",
     "MusicBrainz Release Track Id"},
    {"MUSICBRAINZ_WORKID", "TXXX:MusicBrainz Work Id", "MUSICBRAINZ_WORKID", "MusicBrainz Work Id"},
    {"RELEASETYPE", "TXXX:MusicBrainz Album Type", "MUSICBRAINZ_ALBUMTYPE", "MusicBrainz Album Type"},
    {"RELEASESTATUS", "TXXX:MusicBrainz Album Status", "MUSICBRAINZ_ALBUMSTATUS", "MusicBrainz Album Status"},
    {"RELEASECOUNTRY", "TXXX:MusicBrainz Album Release Country", "RELEASECOUNTRY", "MusicBrainz Album Release Country"},
    {"MUSICBRAINZ_DISCID", "TXXX:MusicBrainz Disc Id", "MUSICBRAINZ_DISCID", "MusicBrainz Disc Id"},
};

std::string keyIn(Tag tag, const MusicBrainzName& name)
{
    switch (tag) {
    case Tag::Vorbis:
        return name.vorbis;
    case Tag::Id3v2:
        return name.id3v2;
    case Tag::Ape:
        return name.ape;
    case Tag::Mp4:
        break;
    }
    return std::string("----:com.apple.iTunes:") + name.mp4;
}

// A value of its own for each field, so a field under another's name shows.
std::string idFor(const MusicBrainzName& name) { return std::string("id-") + name.vorbis; }

TEST(LibraryTags, MusicBrainzFieldsArriveUnderTheNamesTaggersWrite)
{
    std::vector<std::pair<fs::path, Tag>> sources;
    for (const Tag tag : {Tag::Vorbis, Tag::Id3v2, Tag::Mp4}) {
        const fs::path source = tag == Tag::Vorbis  ? untagged("flac")
                                : tag == Tag::Id3v2 ? untagged("mp3")
                                                    : untagged("m4a");
        std::vector<std::pair<std::string, std::string>> fields;
        for (const MusicBrainzName& name : kMusicBrainz)
            fields.emplace_back(keyIn(tag, name), idFor(name));
        writeWithMutagen(source, fields);
        sources.emplace_back(source, tag);
    }
    for (const auto& [source, sourceTag] : sources) {
        for (const OutputKind& output : kOutputs) {
            SCOPED_TRACE(source.extension().string() + " -> " + output.kind);
            const Tags read = copiedAndReadBack(source, output.kind);
            for (const MusicBrainzName& name : kMusicBrainz)
                EXPECT_EQ(valuesOf(read, keyIn(output.tag, name)), Values{idFor(name)}) << keyIn(output.tag, name);
            // Nothing else turned up under another spelling of the same field.
            std::size_t musicBrainz = 0;
            for (const auto& [key, values] : read) {
                std::string lower = key;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                musicBrainz += lower.find("musicbrainz") != std::string::npos || lower.rfind("release", 0) == 0;
            }
            EXPECT_EQ(musicBrainz, std::size(kMusicBrainz));
        }
    }
}

// What ID3v2 keeps beside a value arrives from MP3 to MP3 (and WAV, whose tag is an ID3v2 chunk);
// a format with no place for a rating takes the rest and names it.
TEST(LibraryTags, Id3v2RatingsCommentsAndLyricsKeepWhatTheyCarry)
{
    const fs::path source = untagged("mp3");
    writeWithMutagen(source, {{"TIT2", "Song"},
                              {"POPM:player@example.org", "196/42"},
                              {"COMM::eng", "Plain comment"},
                              {"COMM:Notiz:deu", "Hallo"},
                              {"USLT:Strophe:fra", "la la"}});
    for (const char* kind : {"mp3", "wav"}) {
        SCOPED_TRACE(kind);
        const Tags read = copiedAndReadBack(source, kind);
        EXPECT_EQ(valuesOf(read, "POPM:player@example.org"), Values{"196/42"});
        EXPECT_EQ(valuesOf(read, "COMM::eng"), Values{"Plain comment"});
        EXPECT_EQ(valuesOf(read, "COMM:Notiz:deu"), Values{"Hallo"});
        EXPECT_EQ(valuesOf(read, "USLT:Strophe:fra"), Values{"la la"});
    }
    const fs::path flac = untagged("flac");
    const tags::TagCopyResult result = copyInto(source, flac);
    EXPECT_EQ(result.outcome, tags::TagCopyOutcome::PartlyCopied);
    EXPECT_EQ(result.reason, "tags could not be written: rating");
    const Tags read = readBack(flac);
    Values comments = valuesOf(read, "COMMENT"); // in the order mutagen keeps the source's frames
    std::sort(comments.begin(), comments.end());
    EXPECT_EQ(comments, (Values{"Hallo", "Plain comment"}));
    EXPECT_EQ(valuesOf(read, "LYRICS"), Values{"la la"});

    // ID3v2 holds one comment per language and description: two without either share one frame.
    const fs::path twoComments = untagged("flac");
    writeWithMutagen(twoComments, {{"COMMENT", "First"}, {"COMMENT", "Second"}});
    const Tags joined = copiedAndReadBack(twoComments, "mp3");
    EXPECT_EQ(valuesOf(joined, "COMM::XXX"), Values{"First\\nSecond"});
    EXPECT_EQ(valuesOf(joined, "TXXX:COMMENT"), Values{});
}

TEST(LibraryTags, PictureBlocksStateTheImagesSize)
{
    const tagtest::Pictures pictures = tagtest::makePictures(media().dir); // 96x96 JPEG, 48x48 PNG
    const fs::path source = tagtest::makeTaggedSource(media().dir, "mp3", media().tone, pictures);
    for (const char* kind : {"flac", "ogg", "opus"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(valuesOf(copiedAndReadBack(source, kind), "PICTURE"), (Values{"3 96x96x24 0", "4 48x48x24 0"}));
    }
}

} // namespace
