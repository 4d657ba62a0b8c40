#pragma once
// Test media made at test time with the ffmpeg tool, ffmpeg's own decode to compare with, and
// a reader for the WAV files the framework writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

// Shell-quoted path.
std::string q(const std::filesystem::path& path);
// Runs "ffmpeg -y <args>" quietly; true when it succeeded.
bool ffmpeg(const std::string& args);
// Puts at `as` a link to the run's shared medium made from recipe (testenv::sharedMedia), the
// container picked by as's extension. The file behind it is shared: never change it.
void linkShared(const std::string& recipe, const std::filesystem::path& as);
std::vector<std::uint8_t> readAll(const std::filesystem::path& path);
void writeAll(const std::filesystem::path& path, const std::string& bytes);

// ffmpeg's decode of the source's first audio stream (or audio stream `stream`) as raw PCM in
// one of "u8", "s16le", "s24le", "s32le".
std::vector<std::uint8_t> ffmpegPcm(const std::filesystem::path& source, const std::string& format,
                                    int stream = 0);

struct WavFile {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::vector<std::uint8_t> samples; // every byte from offset 44
};
// The canonical 44-byte layout, or nothing when the bytes are not one.
std::optional<WavFile> parseWav(const std::vector<std::uint8_t>& bytes);

// A fresh registry with the media framework's two component libraries registered in it.
void registerMediaLibraries();

// Threads of this process (from /proc), to see that streaming threads are gone.
int threadCount();

} // namespace fixtures
