// The tag step on real files: every source kind into every output kind, untagged sources, a
// 16 MB cover, a field too big for a format, damaged source tags and outputs that cannot take tags
// (a full disk among them).

#include "tag_fixtures.h"

#include "platform/media/media_fixtures.h"
#include "support/mode_bits_bind.h"
#include "support/small_disk.h"
#include "support/test_environment.h"
#include "tags/copy_tags.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <map>
#include <memory>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using tags::CopyTags;
using tags::TagCopyOutcome;

// Inputs shared by the tests of this process. Each test works in its own subfolder or under its
// own file name in dir, so that outputs do not collide.
struct Media {
    fs::path dir;
    fs::path tone;
    tagtest::Pictures pictures;
};

const Media& media()
{
    // Built on first use and then kept, so the tone and the pictures are generated once however
    // many tests ask for them.
    static const Media made = [] {
        Media m;
        m.dir = testenv::makeTempDir("tags");
        m.tone = tagtest::makeTone(m.dir);
        m.pictures = tagtest::makePictures(m.dir);
        return m;
    }();
    return made;
}

struct Output {
    fs::path path;
    std::string audioMd5; // of the untagged output
};

// A fresh untagged output of this kind at dir/name.kind, copied from one made once per process.
Output freshOutput(const fs::path& dir, const std::string& kind, const std::string& name = "out")
{
    // Keyed by kind. Encoding and hashing happen once for each kind; after that an output costs
    // only a file copy.
    static std::map<std::string, Output> pristine;
    auto made = pristine.find(kind);
    if (made == pristine.end()) {
        // Made in the shared folder, not in the caller's, under a name the tests leave alone: a
        // tagged pristine file would spoil each later copy.
        const fs::path path = tagtest::makeOutput(media().dir, kind, media().tone, "pristine");
        made = pristine.emplace(kind, Output{path, tagtest::audioMd5(path)}).first;
    }
    const fs::path path = dir / (name + "." + kind);
    // Loops ask for the same path again and again, for example out.mp3 for each source in turn.
    // Overwriting makes sure that tags from the round before are gone.
    fs::copy_file(made->second.path, path, fs::copy_options::overwrite_existing);
    // The pristine file's checksum also holds for the copy, because the bytes are the same.
    return {path, made->second.audioMd5};
}

TagCopyOutcome copyTags(const fs::path& source, const fs::path& output, std::string* reason = nullptr)
{
    const tags::TagCopyResult result = CopyTags(source.u16string(), output.u16string(), output.u16string());
    if (reason)
        *reason = result.reason;
    return result.outcome;
}

// Vorbis comments keep the totals apart, as TRACKTOTAL and DISCTOTAL.
std::string readBack(const TagLib::PropertyMap& properties, const std::string& name)
{
    // A field with several values comes back as one string joined with semicolons, in UTF-8; a
    // missing field gives an empty string.
    const auto value = [&properties](const char* key) {
        return properties.contains(key) ? properties[key].toString(";").to8Bit(true) : std::string();
    };
    // Brings both ways of storing a total to one form. A number of 3 with a total field of 12
    // gives "3/12"; a value that already reads "3/12" is returned as it is, and a 3 without a
    // total stays "3".
    if ((name == "TRACKNUMBER" || name == "DISCNUMBER") && value(name.c_str()).find('/') == std::string::npos) {
        const std::string total = value(name == "TRACKNUMBER" ? "TRACKTOTAL" : "DISCTOTAL");
        return total.empty() ? value(name.c_str()) : value(name.c_str()) + "/" + total;
    }
    return value(name.c_str());
}

// Gives the first match or null. The pointer leads into the vector passed in, so that vector must
// outlive it; do not pass a temporary.
const tags::SourcePicture* pictureOfType(const std::vector<tags::SourcePicture>& pictures, int type)
{
    for (const tags::SourcePicture& picture : pictures)
        if (picture.type == type)
            return &picture;
    return nullptr;
}

// Picture type numbers as ID3v2 and FLAC define them.
constexpr int kFront = 3;
constexpr int kBack = 4;

// The fields FFmpeg sees in a WAV file: it reads the ID3v2 chunk only when there is no INFO.
bool ffmpegReadsInWav(const std::string& name)
{
    for (const char* info : {"TITLE", "ARTIST", "ALBUM", "COMMENT", "GENRE", "DATE", "TRACKNUMBER", "COMPOSER"})
        if (name == info)
            return true;
    return false;
}

TEST(CopyTags, EverySourceIntoEveryOutputReadsBackWithFfprobeAndTagLib)
{
    const std::string front = tagtest::fileText(media().pictures.front);
    const std::string back = tagtest::fileText(media().pictures.back);
    for (const std::string sourceKind : {"flac", "mp3", "m4a", "ogg", "opus", "wma", "mkv"}) {
        const fs::path dir = media().dir / sourceKind;
        fs::create_directories(dir);
        const fs::path source = tagtest::makeTaggedSource(dir, sourceKind, media().tone, media().pictures);
        const bool hasBack = sourceKind == "flac" || sourceKind == "mp3";

        for (const std::string outputKind : {"mp3", "ape", "wav", "flac", "ogg", "opus", "m4a"}) {
            SCOPED_TRACE(sourceKind + " -> " + outputKind);
            const auto [output, audioBefore] = freshOutput(dir, outputKind);
            std::string reason;
            ASSERT_EQ(copyTags(source, output, &reason), TagCopyOutcome::Copied) << reason;

            const TagLib::PropertyMap byTagLib = tagtest::taglibProperties(output);
            const TagLib::PropertyMap byFfprobe = tagtest::ffprobeProperties(output);
            for (const auto& [name, value] : tagtest::expectedFields()) {
                EXPECT_EQ(readBack(byTagLib, name), value) << "TagLib, " << name;
                // FFmpeg does not read ID3v2's UFID frame, where the MusicBrainz recording id belongs.
                if (name == "MUSICBRAINZ_TRACKID" && (outputKind == "mp3" || outputKind == "wav"))
                    continue;
                if (outputKind == "wav" && !ffmpegReadsInWav(name))
                    continue;
                EXPECT_EQ(readBack(byFfprobe, name), value) << "ffprobe, " << name;
            }

            const auto pictures = tagtest::taglibPictures(output);
            ASSERT_EQ(pictures.size(), hasBack ? 2u : 1u);
            const tags::SourcePicture* frontCover = pictureOfType(pictures, kFront);
            ASSERT_TRUE(frontCover);
            EXPECT_TRUE(frontCover->bytes == front) << "front cover bytes differ";
            if (outputKind != "ape") { // APE keeps a file name in the description's place
                EXPECT_EQ(frontCover->mimeType, "image/jpeg");
                if (hasBack && outputKind != "m4a") { // MP4 covers have no description
                    EXPECT_EQ(frontCover->description, "Vörderseite");
                }
            }
            if (hasBack) {
                // MP4 covers have no type: the back cover is the one after the front.
                const tags::SourcePicture* backCover =
                    outputKind == "m4a" ? &pictures[1] : pictureOfType(pictures, kBack);
                ASSERT_TRUE(backCover);
                EXPECT_TRUE(backCover->bytes == back) << "back cover bytes differ";
            }
            // What the program itself (and any FFmpeg-based player) finds in the output.
            tags::SourceTags reread;
            ASSERT_EQ(tags::ReadSourceTags(output.u16string(), &reread), S_OK);
            const tags::SourcePicture* frontAsRead = pictureOfType(reread.pictures, kFront);
            ASSERT_TRUE(frontAsRead);
            EXPECT_TRUE(frontAsRead->bytes == front) << "cover as FFmpeg reads it differs";

            EXPECT_EQ(tagtest::audioMd5(output), audioBefore) << "the audio changed";
            if (outputKind == "mp3") {
                const std::string bytes = tagtest::fileText(output);
                EXPECT_EQ(bytes.substr(0, 4), std::string("ID3\x04", 4)) << "not ID3v2.4";
                EXPECT_NE(bytes.substr(bytes.size() - 128, 3), "TAG") << "an ID3v1 tag was written";
            }
        }
    }
}

// What the batch knows better replaces the source's values of that field and joins the rest, also
// for a source with no tags of its own.
TEST(CopyTags, OverridesReplaceTheSourcesFieldAndJoinTheRest)
{
    const fs::path dir = media().dir / "overrides";
    fs::create_directories(dir);
    const fs::path tagged = tagtest::makeTaggedSource(dir, "flac", media().tone, media().pictures);
    const std::vector<tags::SourceField> overrides{{"title", "From the sheet"},
                                                   {"REPLAYGAIN_TRACK_GAIN", "-3.50 dB"},
                                                   {"artist", "One"},
                                                   {"artist", "Two"}};
    for (const fs::path& source : {tagged, media().tone}) {
        SCOPED_TRACE(source.filename().string());
        const fs::path output = freshOutput(dir, "flac").path;
        const tags::TagCopyResult result =
            CopyTags(source.u16string(), output.u16string(), output.u16string(), overrides);
        ASSERT_EQ(result.outcome, TagCopyOutcome::Copied) << result.reason;
        const TagLib::PropertyMap properties = tagtest::taglibProperties(output);
        EXPECT_EQ(properties["TITLE"], TagLib::StringList("From the sheet"));
        EXPECT_EQ(properties["REPLAYGAIN_TRACK_GAIN"], TagLib::StringList("-3.50 dB"));
        TagLib::StringList artists("One");
        artists.append("Two");
        EXPECT_EQ(properties["ARTIST"], artists);
        if (source == tagged) {
            EXPECT_EQ(readBack(properties, "ALBUM"), tagtest::expectedFields().at("ALBUM"));
        }
    }
}

TEST(CopyTags, SourceWithoutTagsLeavesTheOutputAsItWas)
{
    const fs::path dir = media().dir / "untagged";
    fs::create_directories(dir);
    // What the ffmpeg tool writes with no metadata (its "encoder" field describes the file only).
    const fs::path flac = freshOutput(dir, "flac", "source").path;
    // Two kinds of untagged source: a FLAC file from the output maker and the plain tone the other
    // media are made from.
    for (const fs::path& source : {flac, media().tone}) {
        for (const std::string outputKind : {"mp3", "ape", "wav", "ogg"}) {
            SCOPED_TRACE(source.filename().string() + " -> " + outputKind);
            const fs::path output = freshOutput(dir, outputKind).path;
            // Here the whole file is compared, not just the audio: with nothing to copy, not even
            // an empty tag may be added.
            const std::string before = tagtest::fileText(output);
            EXPECT_EQ(copyTags(source, output), TagCopyOutcome::NothingToCopy);
            EXPECT_TRUE(tagtest::fileText(output) == before) << "the output changed";
        }
    }
}

// An MP3 source in dir titled "Big" with picture as its cover.
fs::path sourceWithCover(const fs::path& dir, const fs::path& picture)
{
    const fs::path source = dir / "source.mp3";
    if (!fixtures::ffmpeg(
            "-nostdin -loglevel error -i " + fixtures::q(media().tone) + " -i " + fixtures::q(picture)
            + " -map 0:a -map 1 -c:a libmp3lame -c:v copy -disposition:v attached_pic -metadata title=Big "
              "-id3v2_version 3 "
            + fixtures::q(source)))
        throw std::runtime_error("ffmpeg could not make " + source.string());
    return source;
}

TEST(CopyTags, SixteenMegabyteCoverIsCarriedWhole)
{
    const fs::path dir = media().dir / "big";
    fs::create_directories(dir);
    const fs::path picture = tagtest::makeBigPicture(dir, 16'000'000);
    const fs::path source = sourceWithCover(dir, picture);
    const std::string cover = tagtest::fileText(picture);
    for (const std::string outputKind : {"mp3", "ape", "wav"}) {
        SCOPED_TRACE(outputKind);
        const fs::path output = freshOutput(dir, outputKind).path;
        std::string reason;
        ASSERT_EQ(copyTags(source, output, &reason), TagCopyOutcome::Copied) << reason;
        const auto pictures = tagtest::taglibPictures(output);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures.front().bytes.size(), cover.size());
        EXPECT_TRUE(pictures.front().bytes == cover) << "cover bytes differ";
    }
}

// Bytes of a tagged source with a picture's stated length broken.
fs::path damaged(const fs::path& source, const std::string& marker, std::ptrdiff_t offset, const std::string& bytes)
{
    std::string data = tagtest::fileText(source);
    const auto at = data.find(marker);
    // Stops the test when the marker is not there, since an undamaged file would prove nothing.
    if (at == std::string::npos)
        throw std::runtime_error("marker not found in " + source.string());
    // Overwrites as many bytes as it is given, so the file keeps its length and nothing after them
    // moves. The offset counts from the start of the first marker found: with a marker at 100, an
    // offset of 4 and four bytes, 104 to 107 change; an offset of -4 changes 96 to 99.
    data.replace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + offset), bytes.size(), bytes);
    const fs::path path = source.parent_path() / ("damaged" + source.extension().string());
    fixtures::writeAll(path, data);
    return path;
}

TEST(CopyTags, DamagedSourceTagsLeaveTheOutputPlayable)
{
    const fs::path dir = media().dir / "damaged";
    fs::create_directories(dir);
    const fs::path mp3 = tagtest::makeTaggedSource(dir, "mp3", media().tone, media().pictures);
    const fs::path flac = tagtest::makeTaggedSource(dir, "flac", media().tone, media().pictures);
    const std::vector<fs::path> sources = {
        // The picture frame claims more bytes than the whole tag has.
        damaged(mp3, "APIC", 4, "\x7f\xff\xff\xff"),
        // The tag's own size runs past the end of the file.
        damaged(mp3, "ID3", 6, "\x7f\x7f\x7f\x7f"),
        // The picture block's MIME type length runs past the block.
        damaged(flac, "image/jpeg", -4, "\xff\xff\xff\xf0"),
    };
    for (const fs::path& source : sources) {
        for (const std::string outputKind : {"mp3", "ape", "wav"}) {
            SCOPED_TRACE(source.filename().string() + " -> " + outputKind);
            const auto [output, audio] = freshOutput(dir, outputKind);
            copyTags(source, output); // any outcome: what matters is the output
            // Two empty checksums would compare equal, so the next check means something only when
            // this one holds.
            EXPECT_FALSE(audio.empty());
            EXPECT_EQ(tagtest::audioMd5(output), audio);
        }
    }
}

TEST(CopyTags, OutputThatCannotTakeTagsKeepsItsBytesAndSaysWhy)
{
    const fs::path dir = media().dir / "unwritable";
    fs::create_directories(dir);
    const fs::path source = tagtest::makeTaggedSource(dir, "flac", media().tone, media().pictures);

    // The tags go into a copy beside the output: a read-only folder keeps it from being made.
    fs::create_directories(dir / "locked");
    const fs::path readOnly = freshOutput(dir / "locked", "mp3", "readonly").path;
    ::chmod(readOnly.c_str(), 0444);
    ::chmod((dir / "locked").c_str(), 0555);
    const fs::path unknown = dir / "noise.xyz";
    fixtures::writeAll(unknown, std::string(4096, '\x5a'));

    const testenv::ModeBitsBind bound; // the superuser too
    for (const fs::path& output : {readOnly, unknown}) {
        SCOPED_TRACE(output.filename().string());
        const std::string before = tagtest::fileText(output);
        std::string reason;
        EXPECT_EQ(copyTags(source, output, &reason), TagCopyOutcome::NotWritten);
        EXPECT_EQ(reason.rfind("tags could not be written", 0), 0u) << reason;
        EXPECT_TRUE(tagtest::fileText(output) == before);
    }
}

// The names in a folder.
std::set<fs::path> namesIn(const fs::path& folder)
{
    std::set<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.insert(entry.path().filename());
    return found;
}

// A disk too full for the tags: the output keeps its audio, untouched, and the reason says why;
// nothing of the attempt is left. Room for a copy of the output but not for its tags reaches the
// save itself; room for no copy at all stops before it.
TEST(CopyTags, AFullDiskLeavesTheOutputWholeAndUntagged)
{
    const fs::path dir = media().dir / "full";
    fs::create_directories(dir);
    const fs::path source = sourceWithCover(dir, tagtest::makeBigPicture(dir, 2'000'000));
    const testenv::SmallDisk disk(dir / "disk", "6m");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    for (const std::string outputKind : {"mp3", "flac", "ogg", "opus", "ape", "wav"}) {
        for (const bool roomForACopy : {true, false}) {
            SCOPED_TRACE(outputKind + (roomForACopy ? " with room for a copy" : " without"));
            const auto [pristine, audio] = freshOutput(dir, outputKind);
            const fs::path output = disk.path() / pristine.filename();
            fs::remove(disk.path() / "filler");
            fs::copy_file(pristine, output, fs::copy_options::overwrite_existing);
            const std::string before = tagtest::fileText(output);
            disk.leaveFree(roomForACopy ? before.size() + 500'000 : before.size() / 2);

            std::string reason;
            EXPECT_EQ(copyTags(source, output, &reason), TagCopyOutcome::NotWritten);
            EXPECT_EQ(reason.rfind("tags could not be written", 0), 0u) << reason;
            EXPECT_NE(reason.find(std::strerror(ENOSPC)), std::string::npos) << reason;
            EXPECT_TRUE(tagtest::fileText(output) == before) << "the output changed";
            EXPECT_EQ(tagtest::audioMd5(output), audio);
            EXPECT_EQ(namesIn(disk.path()), (std::set<fs::path>{"filler", output.filename()}));
            fs::remove(output);
        }
    }
}

// A field and a cover larger than a FLAC metadata block can state (24 bits), or than FFmpeg reads
// in an APEv2 tag, are left out and named; the rest goes in and every output still decodes. The
// formats with more room keep them.
TEST(CopyTags, AFieldOrCoverTooBigForTheFormatIsLeftOutAndNamed)
{
    const fs::path dir = media().dir / "huge";
    fs::create_directories(dir);
    const fs::path source = freshOutput(dir, "mp3", "source").path;
    const std::string huge(17 * 1024 * 1024, 'h');
    {
        TagLib::MPEG::File mp3(source.c_str());
        TagLib::PropertyMap properties;
        properties.insert("TITLE", TagLib::StringList("Small"));
        properties.insert("LYRICS", TagLib::StringList(TagLib::String(huge)));
        mp3.setProperties(properties);
        auto cover = std::make_unique<TagLib::ID3v2::AttachedPictureFrame>();
        cover->setMimeType("image/jpeg");
        cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        cover->setPicture(TagLib::ByteVector(static_cast<unsigned>(huge.size()), 'p'));
        mp3.ID3v2Tag(true)->addFrame(cover.release());
        ASSERT_TRUE(mp3.save(TagLib::MPEG::File::ID3v2));
    }
    const struct {
        const char* kind;
        bool keepsIt;
    } cases[] = {{"flac", false}, {"ape", false}, {"mp3", true}, {"ogg", true}, {"opus", true}, {"wav", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto [output, audio] = freshOutput(dir, c.kind);
        std::string reason;
        const TagCopyOutcome outcome = copyTags(source, output, &reason);
        EXPECT_EQ(tagtest::audioMd5(output), audio) << "the output no longer decodes as it did";
        const TagLib::PropertyMap properties = tagtest::taglibProperties(output);
        EXPECT_EQ(properties["TITLE"].toString().to8Bit(true), "Small");
        const auto pictures = tagtest::taglibPictures(output);
        if (c.keepsIt) {
            EXPECT_EQ(outcome, TagCopyOutcome::Copied) << reason;
            EXPECT_EQ(properties["LYRICS"].toString().size(), huge.size());
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures.front().bytes.size(), huge.size());
            continue;
        }
        EXPECT_EQ(outcome, TagCopyOutcome::PartlyCopied);
        EXPECT_EQ(reason, "tags could not be written: LYRICS, pictures");
        EXPECT_FALSE(properties.contains("LYRICS"));
        EXPECT_TRUE(pictures.empty());
    }
}

TEST(CopyTags, SourceThatIsGoneSaysSo)
{
    // The output is a good one, so the missing source is the only thing that can go wrong.
    const fs::path output = freshOutput(media().dir, "mp3", "orphan").path;
    std::string reason;
    EXPECT_EQ(copyTags(media().dir / "missing.flac", output, &reason), TagCopyOutcome::SourceNotRead);
    EXPECT_FALSE(reason.empty());
}

} // namespace
