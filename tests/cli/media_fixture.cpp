/*
 * Builds the media files the command-line tests convert, reads back what came out, and fills the
 * registry with components and settings. The makers turn a duration into an argument string and
 * copy the shared medium made from it to the wanted path. Checks on codec, tags, duration and bit
 * rate go through one ffprobe call, while the WAV checks read header bytes straight from the file.
 * Settings go to the current user's registry, so a test has to select its registry before storing
 * any.
 */
#include "media_fixture.h"

#include "support/test_environment.h"

#include "settings/app_settings.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace clitest {
namespace {

// The caller makes sure that four bytes exist from at onwards. Bytes 24 08 00 00 (hex) give 36 + 8
// * 256 = 2084.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    // Without the casts to uint8_t a byte from 0x80 up could sign-extend and spoil the higher
    // bits; the top byte is widened before its shift so that it cannot run into an int's sign bit.
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8
           | static_cast<std::uint8_t>(bytes[at + 2]) << 16
           | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// The size is in bytes. A failed ASSERT leaves only this function: the test is marked as failed,
// but its caller runs on.
void store(const std::u16string& name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AppSettings::KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

void registerAllComponents()
{
    std::ifstream list(testenv::buildDir() / "components.txt");
    std::string library;
    int count = 0;
    while (std::getline(list, library)) {
        if (library.empty())
            continue;
        ASSERT_EQ(testenv::regsvr(library), 0) << library;
        ++count;
    }
    // A missing or empty list would otherwise pass for success with nothing registered.
    ASSERT_GT(count, 0);
}

namespace {

// A copy of the run's shared medium made from recipe, in the container path's extension names.
void copyShared(const std::string& recipe, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    // The path needs an extension: substr(1) drops its dot, and throws on an empty one.
    std::filesystem::copy_file(testenv::sharedMedia(recipe, path.extension().string().substr(1)), path,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace

void makeMp3(const std::filesystem::path& path, double seconds)
{
    copyShared("-f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) + " -ac 2 -c:a libmp3lame", path);
}

void makeFlac(const std::filesystem::path& path, double seconds)
{
    copyShared("-f lavfi -i sine=frequency=330:duration=" + std::to_string(seconds) + " -ac 2", path);
}

void makeSurround(const std::filesystem::path& path)
{
    copyShared("-f lavfi -i sine=frequency=440:duration=1 -ac 6", path);
}

WavHeaderFormat wavFormatOf(const std::filesystem::path& path)
{
    const std::string bytes = fileBytes(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    const auto le = [&](std::size_t at, int size) {
        int value = 0;
        // Works from the highest byte down: 44 AC 00 00 (hex) becomes 172 * 256 + 68 = 44100.
        for (int i = size - 1; i >= 0; --i)
            value = value * 256 + static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    // Sample rate, bits per sample and channels, at the offsets they have when the fmt chunk
    // directly follows the 12-byte RIFF header.
    return {le(24, 4), le(34, 2), le(22, 2)};
}

void makeVideo(const std::filesystem::path& path, double seconds)
{
    const std::string duration = std::to_string(seconds);
    copyShared("-f lavfi -i testsrc=duration=" + duration + ":size=64x48:rate=10 -f lavfi -i sine=duration=" + duration
                   + " -shortest -c:v mpeg4 -c:a aac",
               path);
}

namespace {

// What ffprobe prints for entries of the file, without the line end; empty when it says nothing.
std::string probe(const std::filesystem::path& path, const std::string& entries)
{
    // Only the path is quoted, since entries holds several arguments for the shell to split. With
    // stderr discarded, a file ffprobe cannot read looks the same as a value that is absent.
    const std::string command = "ffprobe -v error " + entries + " -of default=noprint_wrappers=1:nokey=1 "
                                + testenv::shellQuote(path.string()) + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        // A line longer than the buffer arrives in pieces, which are joined here.
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            out += buffer.data();
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

std::string audioCodecOf(const std::filesystem::path& path)
{
    return probe(path, "-select_streams a:0 -show_entries stream=codec_name");
}

// Asks for the container's tags, not those of a stream; a tag that is absent gives an empty
// string.
std::string tagOf(const std::filesystem::path& path, const std::string& name)
{
    return probe(path, "-show_entries format_tags=" + name);
}

double durationOf(const std::filesystem::path& path)
{
    const std::string text = probe(path, "-show_entries format=duration");
    // -1 tells "nothing reported" from a real duration of zero.
    return text.empty() ? -1 : std::stod(text);
}

double bitRateOf(const std::filesystem::path& path)
{
    const std::string text = probe(path, "-show_entries format=bit_rate");
    return text.empty() ? -1 : std::stod(text);
}

bool isCompleteWav(const std::filesystem::path& path)
{
    const std::string bytes = fileBytes(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0
        || bytes.compare(36, 4, "data") != 0)
        return false;
    // Both size fields must match the file's length: with 176400 bytes of samples the file has
    // 176444, and the fields hold 176436 and 176400. A header not updated after writing, or a
    // chunk after the samples, fails this.
    return le32(bytes, 4) == bytes.size() - 8 && le32(bytes, 40) == bytes.size() - 44;
}

void storeDword(const std::u16string& name, unsigned value)
{
    const DWORD data = value;
    store(name, REG_DWORD, &data, sizeof data);
}

void storeString(const std::u16string& name, const std::u16string& value)
{
    // The size counts the terminating null too: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    store(name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

// A file that cannot be opened gives an empty string, which the WAV checks turn down by its size.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace clitest
