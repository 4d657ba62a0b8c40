/*
 * Makes audio files with known tags and covers for the tests, and reads tags, covers and an audio
 * hash back from files. The ffmpeg tool does the encoding, and TagLib then adds the fields and
 * covers that its muxers leave out. One table of expected fields feeds both steps, so a test can
 * compare what it reads with that table. The tone and the pictures must exist before a tagged
 * source is built from them. Builders throw when a step fails, while the helpers that read a
 * command's text return whatever arrived, possibly nothing.
 */
#include "tag_fixtures.h"

#include "codecs/ape/test_media.h"
#include "platform/media/media_fixtures.h"
#include "tags/tag_fields.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tagtest {
namespace {

using fixtures::q;

// Throwing stops a test at the command that failed, instead of at a later read of a file that was
// not made.
void run(const std::string& ffmpegArguments)
{
    if (!fixtures::ffmpeg("-nostdin -loglevel error " + ffmpegArguments))
        throw std::runtime_error("ffmpeg failed: " + ffmpegArguments);
}

// Unlike run(), this ignores the exit status: a pipe that cannot open or a command that fails
// gives empty or partial text, and the caller's comparison has to show it.
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        // A line longer than the buffer arrives in pieces of up to 4095 characters, which the
        // appends join again.
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            text += buffer.data();
        pclose(pipe);
    }
    return text;
}

// The length is passed along because image data contains zero bytes, at which a plain C string
// would end.
TagLib::ByteVector bytesOf(const std::string& bytes)
{
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()));
}

std::string stringOf(const TagLib::ByteVector& bytes)
{
    return std::string(bytes.data(), bytes.size());
}

// TagLib takes a std::string as Latin-1 unless told otherwise, which would garble values such as
// "Tïtle ☃ 曲名".
TagLib::String utf8(const std::string& text)
{
    return TagLib::String(text, TagLib::String::UTF8);
}

// The ffmpeg tool's -metadata options for expectedFields(), under the names its muxers know.
std::string metadataOptions()
{
    const auto& f = expectedFields();
    const std::array<std::pair<const char*, const char*>, 17> names{{
        {"title", "TITLE"},
        {"artist", "ARTIST"},
        {"album", "ALBUM"},
        {"album_artist", "ALBUMARTIST"},
        {"track", "TRACKNUMBER"},
        {"disc", "DISCNUMBER"},
        {"date", "DATE"},
        {"genre", "GENRE"},
        {"composer", "COMPOSER"},
        {"comment", "COMMENT"},
        {"lyrics", "LYRICS"},
        {"ISRC", "ISRC"},
        {"MUSICBRAINZ_TRACKID", "MUSICBRAINZ_TRACKID"},
        {"MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_ALBUMID"},
        {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_GAIN"},
        {"REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_PEAK"},
        {"MOOD", "MOOD"},
    }};
    std::string options;
    // Key and value are quoted as one argument, as in track=3/12, where the number carries its
    // total. A property missing from expectedFields() makes at() throw.
    for (const auto& [key, property] : names)
        options += " -metadata " + q(std::string(key) + "=" + f.at(property));
    return options;
}

// Width, height and depth are not set, so they stay at TagLib's zero. The caller owns the picture
// until it releases it to a tag.
std::unique_ptr<TagLib::FLAC::Picture> flacPicture(const std::filesystem::path& file, const char* mime)
{
    auto picture = std::make_unique<TagLib::FLAC::Picture>();
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(mime);
    picture->setData(bytesOf(fileText(file)));
    return picture;
}

// The ffmpeg tool's Ogg muxer writes no pictures.
template <class OggFile>
void addOggCover(const std::filesystem::path& source, const Pictures& pictures)
{
    OggFile file(source.c_str());
    // The comment takes ownership and deletes the picture itself, hence release(): a unique_ptr
    // still holding it would free it twice.
    file.tag()->addPicture(flacPicture(pictures.front, "image/jpeg").release());
    if (!file.save())
        throw std::runtime_error("TagLib could not add a cover to " + source.string());
}

// The ffmpeg tool's ASF muxer writes no WM/Picture.
void addWmaCover(const std::filesystem::path& source, const Pictures& pictures)
{
    TagLib::ASF::File file(source.c_str());
    TagLib::ASF::Picture picture;
    picture.setType(TagLib::ASF::Picture::FrontCover);
    picture.setMimeType("image/jpeg");
    picture.setPicture(bytesOf(fileText(pictures.front)));
    file.tag()->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    if (!file.save())
        throw std::runtime_error("TagLib could not add a cover to " + source.string());
}

// The ffmpeg tool's M4A muxer writes only the iTunes fields it knows; the rest as iTunes free-form
// items, under the names other tools use.
void addM4aFields(const std::filesystem::path& source)
{
    const auto& f = expectedFields();
    TagLib::MP4::File file(source.c_str());
    const std::array<std::pair<const char*, const char*>, 6> names{{
        {"ISRC", "ISRC"},
        {"MusicBrainz Track Id", "MUSICBRAINZ_TRACKID"},
        {"MusicBrainz Album Id", "MUSICBRAINZ_ALBUMID"},
        {"replaygain_track_gain", "REPLAYGAIN_TRACK_GAIN"},
        {"replaygain_track_peak", "REPLAYGAIN_TRACK_PEAK"},
        {"MOOD", "MOOD"},
    }};
    // The full atom name is the prefix plus the listed name, as in ----:com.apple.iTunes:MOOD, and
    // each atom gets a list of one value.
    for (const auto& [name, property] : names)
        file.tag()->setItem(TagLib::String("----:com.apple.iTunes:") + name,
                            TagLib::MP4::Item(TagLib::StringList(utf8(f.at(property)))));
    if (!file.save())
        throw std::runtime_error("TagLib could not add fields to " + source.string());
}

// Keeps the leading dot, so callers compare with ".mp3", and a name ending in ".MP3" picks the
// same reader. The cast to unsigned char matters because tolower is undefined for negative values.
std::string lowerExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A null tag counts as a file without pictures. The bytes and texts are copied out, so the result
// outlives the TagLib file that owns the frames.
std::vector<tags::SourcePicture> id3Pictures(TagLib::ID3v2::Tag* tag)
{
    std::vector<tags::SourcePicture> found;
    if (!tag)
        return found;
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        // Passing true asks for UTF-8; without it a description such as "Vörderseite" would come
        // out as Latin-1.
        found.push_back({stringOf(apic->picture()), apic->mimeType().to8Bit(), apic->description().to8Bit(true),
                         static_cast<int>(apic->type())});
    }
    return found;
}

// Serves both native FLAC files and the Ogg formats, since TagLib gives the same picture class for
// each. The list stays owned by its file or tag.
std::vector<tags::SourcePicture> flacPictures(const TagLib::List<TagLib::FLAC::Picture*>& list)
{
    std::vector<tags::SourcePicture> found;
    for (const TagLib::FLAC::Picture* picture : list)
        found.push_back({stringOf(picture->data()), picture->mimeType().to8Bit(),
                         picture->description().to8Bit(true), static_cast<int>(picture->type())});
    return found;
}

// MP4 covers have no type or description: the first is taken as the front cover, the rest as other.
std::vector<tags::SourcePicture> mp4Pictures(TagLib::MP4::Tag* tag)
{
    std::vector<tags::SourcePicture> found;
    if (!tag || !tag->contains("covr"))
        return found;
    for (const TagLib::MP4::CoverArt& cover : tag->item("covr").toCoverArtList()) {
        // A cover in another format keeps its data but gets an empty MIME type.
        const char* mime = cover.format() == TagLib::MP4::CoverArt::PNG    ? "image/png"
                           : cover.format() == TagLib::MP4::CoverArt::JPEG ? "image/jpeg"
                                                                           : "";
        // found.empty() is evaluated before the push, so the first cover gets type 3 and later
        // ones 0, the numbers ID3v2 uses for front cover and other.
        found.push_back({stringOf(cover.data()), mime, "", found.empty() ? 3 : 0});
    }
    return found;
}

std::vector<tags::SourcePicture> apePictures(TagLib::APE::Tag* tag)
{
    std::vector<tags::SourcePicture> found;
    if (!tag)
        return found;
    // TagLib holds APE keys in upper case, so these upper-case comparisons match whatever case the
    // file used.
    for (const auto& [key, item] : tag->itemListMap()) {
        if (!key.startsWith("COVER ART"))
            continue;
        const std::string value = stringOf(item.binaryData());
        // The item holds a description, a zero byte, then the image. With "cover.jpg" in front,
        // nul is 9 and the image starts at 10. Without a zero byte, npos + 1 wraps to 0, so substr
        // takes the whole value rather than throwing.
        const auto nul = value.find('\0');
        // The same numbers as ID3v2 picture types: 3 front, 4 back, 0 for other cover items.
        const int type = key == "COVER ART (FRONT)" ? 3 : key == "COVER ART (BACK)" ? 4 : 0;
        found.push_back({value.substr(nul + 1), {}, value.substr(0, nul), type});
    }
    return found;
}

} // namespace

// Keys are TagLib property names, the form in which both property readers answer. A field added
// here also needs an entry in metadataOptions(), or tests will expect a value that no source
// carries.
const std::map<std::string, std::string>& expectedFields()
{
    static const std::map<std::string, std::string> fields{
        {"TITLE", "Tïtle ☃ 曲名"},
        {"ARTIST", "Ärtist Ωμέγα"},
        {"ALBUM", "Album ✓"},
        {"ALBUMARTIST", "Álbum Artist"},
        {"TRACKNUMBER", "3/12"},
        {"DISCNUMBER", "1/2"},
        {"DATE", "2024-05-01"},
        {"GENRE", "Ambient"},
        {"COMPOSER", "Compösér"},
        {"COMMENT", "A comment"},
        {"LYRICS", "la la lä"},
        {"ISRC", "USABC2400001"},
        {"MUSICBRAINZ_TRACKID", "0f6a0b0e-1a2b-4c3d-8e9f-001122334455"},
        {"MUSICBRAINZ_ALBUMID", "1e7b1c1f-2b3c-4d4e-9fa0-112233445566"},
        {"REPLAYGAIN_TRACK_GAIN", "-6.50 dB"},
        {"REPLAYGAIN_TRACK_PEAK", "0.988100"},
        {"MOOD", "Calm"},
    };
    return fields;
}

std::filesystem::path makeTone(const std::filesystem::path& dir, int seconds)
{
    const auto path = dir / "tone.wav";
    // Dropping metadata and asking for bitexact output keeps the encoder's name out of the file,
    // so nothing made from the tone inherits a tag.
    run("-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " -ac 2 -ar 44100 -c:a pcm_s16le -fflags +bitexact "
        "-map_metadata -1 " + q(path));
    return path;
}

// The covers differ in format, size and pattern, so a swapped or re-encoded one shows in a
// comparison.
Pictures makePictures(const std::filesystem::path& dir)
{
    Pictures pictures{dir / "front.jpg", dir / "back.png"};
    run("-f lavfi -i testsrc=size=96x96 -frames:v 1 " + q(pictures.front));
    run("-f lavfi -i testsrc2=size=48x48 -frames:v 1 " + q(pictures.back));
    return pictures;
}

std::filesystem::path makeBigPicture(const std::filesystem::path& dir, std::size_t minBytes)
{
    const auto path = dir / "big.png";
    // Uniform noise does not compress: the PNG is about as big as its pixels.
    int side = 64;
    // Three bytes per pixel plus a margin of 2%: for 1000000 bytes the pixels must reach 1020000,
    // so side grows to 584 (1023168 bytes), as 576 gives only 995328. The cast makes the product
    // size_t rather than int.
    while (static_cast<std::size_t>(side) * side * 3 < minBytes + minBytes / 50)
        side += 8;
    run("-f lavfi -i color=c=gray:s=" + std::to_string(side) + "x" + std::to_string(side)
        + ",noise=alls=100:allf=u -frames:v 1 -pix_fmt rgb24 " + q(path));
    // The estimate counts raw pixels, so the encoded size is checked before a test relies on the
    // minimum.
    if (std::filesystem::file_size(path) < minBytes)
        throw std::runtime_error("noise picture smaller than wanted");
    return path;
}

// The kind is both file extension and choice of muxer, and the path is fixed per folder and kind.
// FLAC and MP3 get both covers; the other kinds carry only the front one.
std::filesystem::path makeTaggedSource(const std::filesystem::path& dir, const std::string& kind,
                                       const std::filesystem::path& tone, const Pictures& pictures)
{
    const auto path = dir / ("source." + kind);
    const std::string meta = metadataOptions();
    // Input 0 is the tone, 1 the front and 2 the back picture, while v:0 and v:1 count output
    // streams, so front has to precede back on the command line. The copy option here covers the
    // back picture too. ffmpeg takes the picture type from the stream's comment and the
    // description from its title.
    const std::string front = " -map 1 -c:v copy -disposition:v:0 attached_pic -metadata:s:v:0 comment="
                              + q("Cover (front)") + " -metadata:s:v:0 title=" + q("Vörderseite");
    const std::string back = " -map 2 -disposition:v:1 attached_pic -metadata:s:v:1 comment=" + q("Cover (back)");
    const std::string covers = " -i " + q(pictures.front) + " -i " + q(pictures.back);
    if (kind == "flac") {
        run("-i " + q(tone) + covers + " -map 0:a" + front + back + meta + " " + q(path));
    } else if (kind == "mp3") {
        run("-i " + q(tone) + covers + " -map 0:a -c:a libmp3lame" + front + back + meta + " -id3v2_version 3 "
            + q(path));
    } else if (kind == "m4a") {
        run("-i " + q(tone) + " -i " + q(pictures.front) + " -map 0:a -c:a aac" + front + meta + " " + q(path));
        // TagLib edits the finished file in place, so this has to follow the run() that writes it;
        // the cover helpers below depend on the same order.
        addM4aFields(path);
    } else if (kind == "ogg") {
        run("-i " + q(tone) + " -c:a libvorbis" + meta + " " + q(path));
        addOggCover<TagLib::Ogg::Vorbis::File>(path, pictures);
    } else if (kind == "opus") {
        run("-i " + q(tone) + " -c:a libopus" + meta + " " + q(path));
        addOggCover<TagLib::Ogg::Opus::File>(path, pictures);
    } else if (kind == "wma") {
        run("-i " + q(tone) + " -c:a wmav2" + meta + " " + q(path));
        addWmaCover(path, pictures);
    } else if (kind == "mkv") {
        // The test pattern never ends by itself, so -shortest stops the file with the tone. The
        // cover is an attachment instead of a video stream, and the Matroska muxer needs its MIME
        // type stated.
        run("-f lavfi -i testsrc=size=64x48:rate=10 -i " + q(tone)
            + " -c:v mpeg4 -c:a aac -shortest -attach " + q(pictures.front)
            + " -metadata:s:t mimetype=image/jpeg -metadata:s:t filename=cover.jpg" + meta + " " + q(path));
    } else {
        throw std::invalid_argument("no such source kind: " + kind);
    }
    return path;
}

// Gives an encoded file without the source's tags, for a test to copy tags into. A different name
// per call keeps outputs in one folder apart.
std::filesystem::path makeOutput(const std::filesystem::path& dir, const std::string& kind,
                                 const std::filesystem::path& tone, const std::string& name)
{
    const auto path = dir / (name + "." + kind);
    const std::string plain = " -map_metadata -1 -fflags +bitexact ";
    if (kind == "ape") {
        // ffmpeg has no APE encoder, so the samples are taken out of the WAV file and compressed
        // by the test encoder, which needs their rate, bits and channels.
        const auto wav = fixtures::parseWav(fixtures::readAll(tone));
        if (!wav)
            throw std::runtime_error("tone is no canonical WAV file");
        apetest::compress(path, wav->samples, {wav->rate, wav->bits, wav->channels}, 2000);
    } else if (kind == "mp3") {
        // Both ID3 versions are switched off, so the MP3 starts with no tag at all.
        run("-i " + q(tone) + plain + "-c:a libmp3lame -write_id3v1 0 -id3v2_version 0 " + q(path));
    } else if (kind == "wav") {
        run("-i " + q(tone) + plain + "-c:a pcm_s16le " + q(path));
    } else if (kind == "flac") {
        run("-i " + q(tone) + plain + q(path));
    } else if (kind == "ogg") {
        run("-i " + q(tone) + plain + "-c:a libvorbis " + q(path));
    } else if (kind == "opus") {
        run("-i " + q(tone) + plain + "-c:a libopus " + q(path));
    } else if (kind == "m4a") {
        run("-i " + q(tone) + plain + "-c:a alac " + q(path));
    } else {
        throw std::invalid_argument("no such output kind: " + kind);
    }
    return path;
}

// Asks for container and stream tags alike, since Ogg files keep theirs on the stream, and maps
// ffprobe's names to TagLib's so that the result compares with expectedFields().
TagLib::PropertyMap ffprobeProperties(const std::filesystem::path& file)
{
    const std::string text = output("ffprobe -v error -select_streams a -show_entries format_tags:stream_tags "
                                    "-of default=noprint_wrappers=1 " + q(file));
    std::vector<tags::SourceField> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        // In TAG:album_artist=X the sign is at 16, so the key is the 12 characters from 4 on. Only
        // the first equals sign splits, so a value may contain more; lines without the prefix,
        // such as the rest of a multi-line value, are skipped.
        if (line.rfind("TAG:", 0) == 0 && equals != std::string::npos)
            fields.push_back({line.substr(4, equals - 4), line.substr(equals + 1)});
    }
    return tags::MapFields(fields).properties;
}

TagLib::PropertyMap taglibProperties(const std::filesystem::path& file)
{
    if (lowerExtension(file) == ".m4a") {
        // TagLib's map leaves out iTunes' free-form atoms: they are read under their own names.
        TagLib::MP4::File f(file.c_str(), false);
        TagLib::PropertyMap properties = f.properties();
        const TagLib::String freeForm = "----:com.apple.iTunes:";
        // A property TagLib already mapped wins; otherwise the atom ending in
        // replaygain_track_gain is added as REPLAYGAIN_TRACK_GAIN.
        for (const auto& [key, item] : f.tag()->itemMap())
            if (key.startsWith(freeForm) && !properties.contains(key.substr(freeForm.size()).upper()))
                properties.insert(key.substr(freeForm.size()).upper(), item.toStringList());
        return properties;
    }
    TagLib::FileRef ref(file.c_str(), false);
    // A file TagLib has no reader for gives an empty map, so the test fails on a missing field and
    // not on a null pointer.
    return ref.isNull() ? TagLib::PropertyMap() : ref.file()->properties();
}

// Each TagLib file lives only inside its branch, which works because the helpers return copies.
// Passing false skips the audio properties, which are not needed here.
std::vector<tags::SourcePicture> taglibPictures(const std::filesystem::path& file)
{
    const std::string ext = lowerExtension(file);
    if (ext == ".mp3") {
        TagLib::MPEG::File f(file.c_str(), false);
        return id3Pictures(f.ID3v2Tag());
    }
    if (ext == ".wav") {
        TagLib::RIFF::WAV::File f(file.c_str(), false);
        // TagLib hands out a tag object for WAV even when the file has none, so the question is
        // asked first.
        return id3Pictures(f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr);
    }
    if (ext == ".ape") {
        TagLib::APE::File f(file.c_str(), false);
        return apePictures(f.APETag());
    }
    if (ext == ".flac") {
        TagLib::FLAC::File f(file.c_str(), false);
        // FLAC keeps pictures in metadata blocks of the file itself, whereas the Ogg formats below
        // carry them inside the comment.
        return flacPictures(f.pictureList());
    }
    if (ext == ".ogg") {
        TagLib::Ogg::Vorbis::File f(file.c_str(), false);
        return flacPictures(f.tag()->pictureList());
    }
    if (ext == ".opus") {
        TagLib::Ogg::Opus::File f(file.c_str(), false);
        return flacPictures(f.tag()->pictureList());
    }
    if (ext == ".m4a") {
        TagLib::MP4::File f(file.c_str(), false);
        return mp4Pictures(f.tag());
    }
    throw std::invalid_argument("no picture reader for " + file.string());
}

// Hashes the decoded audio and not the file's bytes, so a change to tags or covers leaves it the
// same; mapping only audio keeps cover streams out. The text is ffmpeg's whole output line, and an
// empty one means that no hash was made.
std::string audioMd5(const std::filesystem::path& file)
{
    return output("ffmpeg -nostdin -v error -i " + q(file) + " -map 0:a -f md5 - 2>/dev/null");
}

// Binary mode and stream buffer iterators keep every byte, whitespace and zeros included. A file
// that cannot be opened gives an empty string, not an exception.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace tagtest
