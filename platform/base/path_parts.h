#pragma once
// A path's folder and file name, split at its last '/' (the only separator). No file system access.

#include <string>
#include <string_view>

namespace base {

namespace detail {
template <typename Char> std::basic_string_view<Char> folderWithSlash(std::basic_string_view<Char> path)
{
    const auto slash = path.rfind(Char('/'));
    return slash == path.npos ? std::basic_string_view<Char>{} : path.substr(0, slash + 1);
}
template <typename Char> std::basic_string_view<Char> fileNameOf(std::basic_string_view<Char> path)
{
    const auto slash = path.rfind(Char('/'));
    return slash == path.npos ? path : path.substr(slash + 1);
}
} // namespace detail

// [any thread] Up to and including the last '/' ("/a/b/" for "/a/b/c.mp3"); empty when there is none.
inline std::string_view folderWithSlash(std::string_view path) { return detail::folderWithSlash(path); }
inline std::u16string_view folderWithSlash(std::u16string_view path) { return detail::folderWithSlash(path); }

// [any thread] What follows the last '/' ("c.mp3" for "/a/b/c.mp3"); the whole path when there is none.
inline std::string_view fileNameOf(std::string_view path) { return detail::fileNameOf(path); }
inline std::u16string_view fileNameOf(std::u16string_view path) { return detail::fileNameOf(path); }

// [any thread] The folder a path is in, as a path: "/a/b" for "/a/b/c", "/" for "/c", "." for "c".
inline std::string parentFolder(std::string_view path)
{
    const std::string_view folder = folderWithSlash(path);
    if (folder.empty())
        return ".";
    return folder.size() == 1 ? std::string("/") : std::string(folder.substr(0, folder.size() - 1));
}

} // namespace base
