#pragma once
// The user's music folder: the desktop's music directory (XDG_MUSIC_DIR), else ~/Music.

#include <QString>

#include <optional>

namespace shell {

// [any thread] The folder's absolute path, created first when create is set and it is missing.
// nullopt when there is no home folder, the path is too long for the system calls, or it is
// missing and could not be created (or create is not set).
std::optional<QString> musicFolder(bool create);

} // namespace shell
