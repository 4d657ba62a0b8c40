#pragma once
// The tree Add Folder is measured on: 10 folders of 99 subfolders each (1 000 folders), 100 files in
// every folder (100 000 files). Made once per path and kept, since making it takes longer than
// searching it.

#include <filesystem>
#include <fstream>
#include <string>

namespace benchtree {

inline constexpr int kTopFolders = 10;
inline constexpr int kSubfoldersEach = 99;
inline constexpr int kFilesPerFolder = 100;
inline constexpr int kFolders = kTopFolders * (1 + kSubfoldersEach);
inline constexpr int kFiles = kFolders * kFilesPerFolder;

inline void fillFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
        const std::string name = "track " + std::to_string(1000 + i).substr(1) + ".mp3";
        std::ofstream(folder / name, std::ios::binary) << "ID3";
    }
}

// Makes the tree under root unless a finished one is there. Gives root.
inline std::filesystem::path ensure(const std::filesystem::path& root)
{
    // Beside the tree, not in it: every file in it becomes a row.
    std::filesystem::path done = root;
    done += ".complete";
    if (std::filesystem::exists(done))
        return root;
    std::filesystem::remove_all(root);
    for (int top = 0; top < kTopFolders; ++top) {
        const std::filesystem::path artist = root / ("artist " + std::to_string(top));
        fillFolder(artist);
        for (int sub = 0; sub < kSubfoldersEach; ++sub)
            fillFolder(artist / ("album " + std::to_string(sub)));
    }
    std::ofstream(done) << "";
    return root;
}

// Where the tree lives: $WAVORY_BENCH_TREE, else a folder in the system's temporary folder.
inline std::filesystem::path defaultRoot()
{
    if (const char* dir = std::getenv("WAVORY_BENCH_TREE"))
        return dir;
    return std::filesystem::temp_directory_path() / "wavory-bench-tree-100k";
}

} // namespace benchtree
