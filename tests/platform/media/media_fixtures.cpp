#include "platform/media/media_fixtures.h"

#include "support/test_environment.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

namespace fixtures {

std::string q(const std::filesystem::path& path) { return testenv::shellQuote(path.string()); }

bool ffmpeg(const std::string& args)
{
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void linkShared(const std::string& recipe, const std::filesystem::path& as)
{
    std::filesystem::create_symlink(testenv::sharedMedia(recipe, as.extension().string().substr(1)), as);
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::uint8_t> ffmpegPcm(const std::filesystem::path& source, const std::string& format, int stream)
{
    const std::string codec = format == "u8" ? "pcm_u8" : "pcm_" + format;
    const std::string recipe = "-i " + testenv::shellQuote(source.string()) + " -map 0:a:" + std::to_string(stream)
                               + " -f " + format + " -c:a " + codec;
    // A shared medium never changes within a run, so its reference decode is shared as well.
    if (std::filesystem::canonical(source).parent_path() == std::filesystem::canonical(testenv::sharedMediaFolder()))
        return readAll(testenv::sharedMedia(recipe, "raw"));
    static int counter = 0;
    const auto out = testenv::makeTempDir("pcm") / ("ref" + std::to_string(counter++) + ".raw");
    if (!ffmpeg(recipe + " " + testenv::shellQuote(out.string())))
        throw std::runtime_error("ffmpeg could not decode " + source.string());
    return readAll(out);
}

std::optional<WavFile> parseWav(const std::vector<std::uint8_t>& b)
{
    auto u16 = [&](std::size_t o) { return static_cast<int>(b[o] | (b[o + 1] << 8)); };
    auto u32 = [&](std::size_t o) {
        return static_cast<std::uint32_t>(b[o]) | (static_cast<std::uint32_t>(b[o + 1]) << 8)
            | (static_cast<std::uint32_t>(b[o + 2]) << 16) | (static_cast<std::uint32_t>(b[o + 3]) << 24);
    };
    auto tag = [&](std::size_t o, const char* t) { return std::equal(t, t + 4, b.begin() + o); };
    if (b.size() < 44 || !tag(0, "RIFF") || !tag(8, "WAVE") || !tag(12, "fmt ") || u32(16) != 16 || u16(20) != 1
        || !tag(36, "data"))
        return std::nullopt;
    WavFile wav;
    wav.riffSize = u32(4);
    wav.channels = u16(22);
    wav.rate = static_cast<int>(u32(24));
    wav.blockAlign = u16(32);
    wav.bits = u16(34);
    wav.dataSize = u32(40);
    if (u32(28) != static_cast<std::uint32_t>(wav.rate * wav.blockAlign))
        return std::nullopt;
    wav.samples.assign(b.begin() + 44, b.end());
    return wav;
}

void registerMediaLibraries()
{
    testenv::useFreshRegistry();
    if (testenv::regsvr(testenv::library("media_filters")) != 0 || testenv::regsvr(testenv::library("wavedest")) != 0)
        throw std::runtime_error("regsvr failed for the media libraries");
}

namespace {

// A thread that has been joined can still be listed for a moment while the kernel finishes its
// exit; from the start of that exit its flags carry PF_EXITING.
bool isExiting(const std::filesystem::path& task)
{
    constexpr unsigned long kExiting = 0x4;
    std::ifstream in(task / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return true; // gone between listing and reading
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < 7; ++i) // state ppid pgrp session tty_nr tpgid flags
        fields >> field;
    return (std::stoul(field) & kExiting) != 0;
}

} // namespace

int threadCount()
{
    // A runtime may start a helper thread at the process's first thread (a sanitizer does): it is
    // there before any count, so both sides of a comparison hold it.
    std::thread([] {}).join();
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        count += isExiting(entry.path()) ? 0 : 1;
    return count;
}

} // namespace fixtures
