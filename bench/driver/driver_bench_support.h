#pragma once

// What the batch benchmarks share: the build's folders, shell commands, the sources they convert
// and a private registry holding every component library of the build.

#include "encoders/mp3/plugin_settings.h"
#include "platform/registry/registry.h"
#include "settings/app_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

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
    run("ffmpeg -v error -y -f lavfi -i sine=frequency=" + std::to_string(frequency) + ":duration=" + s
        + " -f lavfi -i anoisesrc=duration=" + s
        + ":amplitude=0.05 -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k "
        + q(file.string() + ".part.mp3"));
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

// count tone MP3s of seconds each (track0.mp3, ...) in the temporary folder's folder dir, each at
// its own pitch; made once and kept between runs.
inline std::vector<fs::path> toneSources(const std::string& dir, int count, int seconds)
{
    const fs::path folder = fs::temp_directory_path() / dir;
    fs::create_directories(folder);
    std::vector<fs::path> out;
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / ("track" + std::to_string(i) + ".mp3");
        makeToneMp3(file, 220 + 55 * i, seconds);
        out.push_back(file);
    }
    return out;
}

// The MP3 plug-in chosen in the settings, at 128 kbit/s.
inline void chooseMp3At128k()
{
    WriteStringValues(AppSettings::KeyPath, {{AppSettings::Encoder, u"Lame Encoder"}});
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, brisklet::SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const DWORD bps = 128000;
    RegSetValueExW(key, brisklet::OutputBpsValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bps), sizeof bps);
    RegCloseKey(key);
}

} // namespace driverbench
