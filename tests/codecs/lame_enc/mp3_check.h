#pragma once
// Test helpers for MP3 output: fixtures and decoding through the ffmpeg tools, a frame-header
// walker, and an aligned comparison of decoded audio with its source.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mp3check {

// Runs a shell command; its standard output and exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult run(const std::string& command);

// A clip of two tones per channel (different on each channel, one of them amplitude-modulated),
// written by ffmpeg with the given PCM codec (pcm_s16le, pcm_u8, pcm_s24le, pcm_s32le).
void makeWav(const std::filesystem::path& out, double seconds, int rate, int channels,
             const std::string& codec = "pcm_s16le");
// Re-encodes a WAV into another PCM codec with ffmpeg.
void convertWav(const std::filesystem::path& in, const std::filesystem::path& out,
                const std::string& codec);

// Interleaved 16-bit audio.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};
// Decodes any file ffmpeg reads to 16-bit PCM at its own rate and channel count.
Pcm decode(const std::filesystem::path& file);

// What ffprobe says about the first audio stream.
struct Probe {
    std::string codec;
    int rate = 0;
    int channels = 0;
    double duration = 0;
};
Probe probe(const std::filesystem::path& file);

std::vector<std::uint8_t> readFile(const std::filesystem::path& file);
// The bytes of a WAV file's data chunk: the PCM stream the encode worker sends.
std::vector<std::uint8_t> wavData(const std::filesystem::path& wav);
// The three fields of a WAV file's "fmt " chunk the encode worker passes to Init.
struct WavFormat {
    int rate = 0;
    int bitsPerSample = 0;
    int channels = 0;
};
WavFormat wavFormat(const std::filesystem::path& wav);
// Writes a canonical 44-byte-header PCM WAV file.
void writeWav(const std::filesystem::path& out, const WavFormat& format, const std::vector<std::uint8_t>& data);

// One MPEG audio frame as its header describes it.
struct Frame {
    std::size_t offset = 0;
    std::size_t size = 0;
    int version = 0; // 1, 2, or 25 for MPEG-2.5
    int layer = 0;
    int bitrate = 0; // kbit/s
    int sampleRate = 0;
    int mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool crc = false;
    bool privateBit = false;
    bool copyright = false;
    bool original = false;
    int mainDataBegin = 0; // bit-reservoir back pointer from the side information
    bool infoTag = false;  // carries a "Xing" or "Info" header
};
// Walks the frames from the start of the audio (after an ID3v2 tag) to the end of the file.
// Throws when bytes that are not a frame sit between frames.
std::vector<Frame> parseFrames(const std::vector<std::uint8_t>& file);

// Decoded audio against its source: the lag (in sample frames) that lines them up best, within
// maxLag, and the signal-to-noise ratio there over the frames both cover.
struct Match {
    long lag = 0;
    double snrDb = 0;
};
Match compare(const Pcm& source, const Pcm& decoded, long maxLag = 2400);

} // namespace mp3check
