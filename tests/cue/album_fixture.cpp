/*
 * Builds small stereo 44.1 kHz albums of seeded noise, writes them as a single WAV, FLAC or APE
 * image with a matching cue sheet, and reads PCM back for comparison. makeAlbum fixes each track's
 * bytes and its start in CD frames (75 per second). writeImage joins the tracks into one stream,
 * while sheetText turns the same starts into index times, so both must be given the same Album to
 * agree. wavData and decodedPcm return bare sample bytes that can be compared with the tracks.
 */
#include "cue/album_fixture.h"

#include "codecs/ape/test_media.h"
#include "support/test_environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace cuetest {
namespace {

constexpr int kRate = 44100;
// Divides exactly: 588 stereo sample pairs, so a CD frame is 2352 bytes at 16 bits.
constexpr int kSamplesPerFrame = kRate / 75;

void putLe(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Minutes, seconds and frames, with 4500 frames to the minute: 4576 gives 01:01:01.
std::string frameTime(std::int64_t frames)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / 4500),
                  static_cast<long long>(frames / 75 % 60), static_cast<long long>(frames % 75));
    return text;
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

// Tracks are joined without gaps, so track t begins at starts[t] * 588 sample pairs.
Bytes Album::image() const
{
    Bytes all;
    for (const Bytes& track : tracks)
        all.insert(all.end(), track.begin(), track.end());
    return all;
}

Album makeAlbum(int bits, const std::vector<int>& frames, unsigned seed)
{
    Album album;
    album.bits = bits;
    std::int64_t at = 0;
    for (std::size_t t = 0; t < frames.size(); ++t) {
        // Each track restarts the generator from its own state, so its noise does not depend on
        // the lengths of the tracks before it.
        std::uint32_t state = seed * 7919u + static_cast<std::uint32_t>(t) * 104729u + 1u;
        Bytes pcm;
        const std::size_t samples = static_cast<std::size_t>(frames[t]) * kSamplesPerFrame * 2;
        pcm.reserve(samples * bits / 8);
        for (std::size_t i = 0; i < samples; ++i) {
            state = state * 1664525u + 1013904223u;
            // Takes the generator's high bits, as the low ones repeat quickly. The track number is
            // XORed into the top three bits of the sample (track 1 at 16 bits flips 0x2000); putLe
            // drops whatever lies above the sample width.
            putLe(pcm, state >> (32 - bits) ^ (t << (bits - 3)), bits / 8);
        }
        album.tracks.push_back(std::move(pcm));
        album.starts.push_back(at);
        at += frames[t];
    }
    return album;
}

std::filesystem::path writeImage(const std::filesystem::path& dir, const std::string& name, const Album& album,
                                 const std::string& kind)
{
    const Bytes pcm = album.image();
    // The source of a compressed image gets a name of its own because it is deleted at the end;
    // for "wav" it is the result itself.
    const std::filesystem::path wav = dir / (name + (kind == "wav" ? ".wav" : ".image-source.wav"));
    const int blockAlign = 2 * album.bits / 8;
    Bytes file;
    const char* riff = "RIFF";
    file.insert(file.end(), riff, riff + 4);
    putLe(file, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    const char* fmt = "WAVEfmt ";
    file.insert(file.end(), fmt, fmt + 8);
    putLe(file, 16, 4);
    putLe(file, 1, 2);
    putLe(file, 2, 2);
    putLe(file, kRate, 4);
    putLe(file, kRate * blockAlign, 4);
    putLe(file, blockAlign, 2);
    putLe(file, album.bits, 2);
    const char* data = "data";
    file.insert(file.end(), data, data + 4);
    putLe(file, static_cast<std::uint32_t>(pcm.size()), 4);
    file.insert(file.end(), pcm.begin(), pcm.end());
    apetest::writeRaw(wav, file.data(), file.size());
    if (kind == "wav")
        return wav;
    const std::filesystem::path out = dir / (name + "." + kind);
    if (kind == "flac") {
        run("ffmpeg -loglevel error -y -i " + testenv::shellQuote(wav.string()) + " -c:a flac "
            + testenv::shellQuote(out.string()));
    } else if (kind == "ape") {
        // The compressor takes the bare PCM, not the WAV written above.
        apetest::compress(out, pcm, {kRate, album.bits, 2}, 2000);
    } else {
        throw std::runtime_error("no image of kind " + kind);
    }
    std::filesystem::remove(wav);
    return out;
}

std::string sheetText(const Album& album, const std::string& fileName, int pregapFrames)
{
    std::string text = "PERFORMER \"The Band\"\nTITLE \"The Album\"\nFILE \"" + fileName + "\" WAVE\n";
    for (std::size_t t = 0; t < album.tracks.size(); ++t) {
        char number[24];
        std::snprintf(number, sizeof number, "%02zu", t + 1);
        text += std::string("  TRACK ") + number + " AUDIO\n    TITLE \"Song " + std::to_string(t + 1) + "\"\n";
        // The pregap is the tail of the previous track: a start of 300 with 150 pregap frames
        // gives INDEX 00 at 00:02:00 and INDEX 01 at 00:04:00. The first track starts at 0 and has
        // no room for one.
        if (t > 0 && pregapFrames > 0)
            text += "    INDEX 00 " + frameTime(album.starts[t] - pregapFrames) + "\n";
        text += "    INDEX 01 " + frameTime(album.starts[t]) + "\n";
    }
    return text;
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened gives empty bytes, not an error.
Bytes readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes wavData(const std::filesystem::path& file)
{
    const Bytes bytes = readBytes(file);
    // Chunks begin after the 12-byte RIFF/WAVE header.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24;
        if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // A declared size that runs past the end of the file is cut to the bytes present.
            const std::size_t end = std::min(bytes.size(), at + 8 + size);
            return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // Chunks are padded to even length: a size of 3 advances by 12.
        at += 8 + size + (size & 1);
    }
    return {};
}

// Samples are converted if the file's width differs, so bits must match the source for a byte
// comparison; any value but 24 gives 16-bit output.
Bytes decodedPcm(const std::filesystem::path& file, int bits)
{
    const std::filesystem::path raw = file.string() + ".raw";
    run("ffmpeg -loglevel error -y -i " + testenv::shellQuote(file.string()) + " -f " + (bits == 24 ? "s24le" : "s16le")
        + " " + testenv::shellQuote(raw.string()));
    Bytes pcm = readBytes(raw);
    std::filesystem::remove(raw);
    return pcm;
}

} // namespace cuetest
