#pragma once

// What the batch benchmarks share: the build's folders, shell commands, the sources they convert
// and a private registry holding every component library of the build.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace driverbench {

namespace fs = std::filesystem;

inline fs::path buildDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

inline void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

inline std::string q(const fs::path& p)
{
    std::string out = "'";
    for (char c : p.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A tone under noise, stereo, 44.1 kHz, 192 kbit/s; made once and kept between runs.
inline void makeToneMp3(const fs::path& file, int frequency, int seconds)
{
    if (fs::exists(file))
        return;
    const std::string s = std::to_string(seconds);
    run("ffmpeg -v error -y -f lavfi -i sine=frequency=" + std::to_string(frequency) + ":duration=" + s +
        " -f lavfi -i anoisesrc=duration=" + s +
        ":amplitude=0.05 -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k " +
        q(file.string() + ".part.mp3"));
    fs::rename(file.string() + ".part.mp3", file);
}

// A fresh private registry named `name` in the temporary folder, every component library of the
// build registered in it.
inline void registerComponentsInFreshRegistry(const std::string& name)
{
    const fs::path registry = fs::temp_directory_path() / name;
    fs::remove(registry);
    setenv("WAVORY_REGISTRY", registry.c_str(), 1);
    std::ifstream list(buildDir() / "components.txt");
    for (std::string library; std::getline(list, library);)
        if (!library.empty())
            run(q(buildDir() / "bin" / "regsvr") + " " + q(library) + " >/dev/null");
}

} // namespace driverbench
