#pragma once
// Building real folder trees for file-system tests, including paths longer than the platform allows.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filetree {

// Creates path (and its parent folders) holding bytes zero bytes.
inline void writeFile(const std::filesystem::path& path, std::size_t bytes = 0)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, '\0');
}

// Below root, folders named name nested inside each other, deepest last, until one folder's full path
// no longer fits the platform's limit (that one is created too, through relative calls, and holds a
// file "inside.mp3"). Gives the full paths of the folders, deepest last.
inline std::vector<std::string> makeTooDeepChain(const std::filesystem::path& root, const std::string& name)
{
    std::vector<std::string> folders;
    std::string path = root.string();
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    for (;;) {
        mkdirat(fd, name.c_str(), 0755);
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        path += "/" + name;
        folders.push_back(path);
        if (path.size() >= PATH_MAX)
            break;
    }
    close(openat(fd, "inside.mp3", O_WRONLY | O_CREAT, 0644));
    close(fd);
    return folders;
}

// Creates an empty file at an absolute path that may pass the platform's limit; its folders must exist.
inline void touchDeep(const std::string& path)
{
    int fd = open("/", O_RDONLY | O_DIRECTORY);
    std::size_t start = 1;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        const int next = openat(fd, path.substr(start, slash - start).c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    close(openat(fd, path.substr(start).c_str(), O_WRONLY | O_CREAT, 0644));
    close(fd);
}

// Removes a tree whose paths may pass the platform's limit (the library's remove_all cannot).
inline void removeDeepTree(const std::filesystem::path& root)
{
    const std::string command = "rm -rf '" + root.string() + "'";
    [[maybe_unused]] const int status = std::system(command.c_str());
}

} // namespace filetree
