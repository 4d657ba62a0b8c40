#pragma once
// Album images made from known tracks, and the sheets that describe them: each track is noise of
// its own (so a cut one sample off shows), lengths in whole sheet frames (1/75 s) at 44.1 kHz.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cuetest {

using Bytes = std::vector<std::uint8_t>;

struct Album {
    int bits = 16;             // 16 or 24, stereo, 44 100 Hz
    std::vector<Bytes> tracks; // each track's interleaved little-endian PCM
    // Each track's INDEX 01 in frames from the image's start.
    std::vector<std::int64_t> starts;

    Bytes image() const;
};

// Tracks of the given lengths (in frames), noise seeded by seed and the track's number.
Album makeAlbum(int bits, const std::vector<int>& frames, unsigned seed = 1);

// The image as kind: "wav" (canonical header), "flac" (the ffmpeg tool), "ape" (our compressor).
std::filesystem::path writeImage(const std::filesystem::path& dir, const std::string& name, const Album& album,
                                 const std::string& kind);

// A sheet for the album in one FILE, titles "Song 1", "Song 2", ..., disc PERFORMER "The Band",
// TITLE "The Album"; from the second track on, an INDEX 00 pregapFrames before each INDEX 01.
std::string sheetText(const Album& album, const std::string& fileName, int pregapFrames = 0);

void writeText(const std::filesystem::path& file, const std::string& text);
Bytes readBytes(const std::filesystem::path& file);

// The samples of a WAV file's data chunk (any chunk layout).
Bytes wavData(const std::filesystem::path& file);
// The audio of any file decoded by the ffmpeg tool to raw s16le or s24le.
Bytes decodedPcm(const std::filesystem::path& file, int bits);

} // namespace cuetest
