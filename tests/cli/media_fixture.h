#pragma once
// Real media files for wavory-convert's runs, made by the ffmpeg tool at test time, and what the
// ffprobe tool says of the files a run wrote.

#include <filesystem>
#include <string>

namespace clitest {

// Registers every component library of the build (components.txt) into the registry in effect.
void registerAllComponents();

// A short clip of each kind: MP3, FLAC and a video with a sound track. Copies of media made once
// per run.
void makeMp3(const std::filesystem::path& path, double seconds = 1.5);
void makeFlac(const std::filesystem::path& path, double seconds = 1.5);
void makeVideo(const std::filesystem::path& path, double seconds = 1.5);
// A FLAC file of six channels (5.1), a tone in each.
void makeSurround(const std::filesystem::path& path);

// The format in a canonical WAV file's header; all 0 when it is none.
struct WavHeaderFormat {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    bool operator==(const WavHeaderFormat&) const = default;
};
WavHeaderFormat wavFormatOf(const std::filesystem::path& path);

// The codec of the file's first audio stream, as ffprobe names it ("pcm_s16le", "mp3", "ape"),
// empty when ffprobe finds none.
std::string audioCodecOf(const std::filesystem::path& path);

// The value of the file's tag of that name as ffprobe reads it (letter case ignored); empty when none.
std::string tagOf(const std::filesystem::path& path, const std::string& name);

// The file's duration in seconds as ffprobe gives it; -1 when it gives none.
double durationOf(const std::filesystem::path& path);

// The file's bit rate in bit/s as ffprobe gives it (its size over its duration); -1 when none.
double bitRateOf(const std::filesystem::path& path);

// Whether the file is a complete canonical WAV file: RIFF and data sizes match the file's size.
bool isCompleteWav(const std::filesystem::path& path);

// Values under the program's settings key, as the Options dialog stores them.
void storeDword(const std::u16string& name, unsigned value);
void storeString(const std::u16string& name, const std::u16string& value);

// The whole content of a file.
std::string fileBytes(const std::filesystem::path& path);

} // namespace clitest
