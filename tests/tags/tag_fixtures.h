#pragma once
// Tagged sources and untagged outputs for the tag step, made at test time: by the ffmpeg tool,
// with TagLib adding what that tool cannot write into a format (covers in Ogg and WMA, iTunes
// free-form fields in M4A); APE outputs by our own compressor. And the readers that check an
// output: ffprobe's fields, TagLib's properties and the pictures as TagLib finds them.

#include "tags/source_tags.h"

#include <taglib/tpropertymap.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tagtest {

// The fields every tagged source carries, by TagLib property name, UTF-8, with text outside
// Latin-1. TRACKNUMBER "3/12", DISCNUMBER "1/2".
const std::map<std::string, std::string>& expectedFields();

struct Pictures {
    std::filesystem::path front; // JPEG, the front cover of every tagged source
    std::filesystem::path back;  // PNG, a back cover in the sources whose format keeps a type
};

// A stereo tone of 16-bit samples as a WAV file; the audio of every fixture.
std::filesystem::path makeTone(const std::filesystem::path& dir, int seconds = 1);
Pictures makePictures(const std::filesystem::path& dir);
// A noise PNG of at least minBytes.
std::filesystem::path makeBigPicture(const std::filesystem::path& dir, std::size_t minBytes);

// Source kinds: "flac", "mp3" (ID3v2.3), "m4a", "ogg", "opus", "wma", "mkv" (a video with a sound
// track and the cover as an attachment). Each has expectedFields() and pictures.front; "flac" and
// "mp3" also pictures.back as the back cover.
std::filesystem::path makeTaggedSource(const std::filesystem::path& dir, const std::string& kind,
                                       const std::filesystem::path& tone, const Pictures& pictures);

// An untagged output as an encoder leaves it: "mp3", "ape", "wav", "flac", "ogg", "opus".
std::filesystem::path makeOutput(const std::filesystem::path& dir, const std::string& kind,
                                 const std::filesystem::path& tone, const std::string& name);

// The fields ffprobe reports (container and stream tags), mapped to property names by the table.
TagLib::PropertyMap ffprobeProperties(const std::filesystem::path& file);
// TagLib's properties of the file (for WAV its ID3v2 chunk).
TagLib::PropertyMap taglibProperties(const std::filesystem::path& file);
// The pictures TagLib finds in the file, in order, with their types.
std::vector<tags::SourcePicture> taglibPictures(const std::filesystem::path& file);
// Audio decoded by the ffmpeg tool, as an MD5 of the PCM.
std::string audioMd5(const std::filesystem::path& file);

std::string fileText(const std::filesystem::path& file);

} // namespace tagtest
