/*
 * Asks Qt for the music location, rejects an unusable path, and returns the path cleaned once it
 * is a directory.
 */
#include "platform/shell/music_folder.h"

#include "platform/shell/directory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

std::optional<QString> musicFolder(bool create)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !fitsPathLimit(path))
        return std::nullopt;
    if (QFileInfo(path).isDir())
        return QDir::cleanPath(path);
    // The disk is checked again after mkpath, so success always means a directory was seen there.
    if (!create || !QDir().mkpath(path) || !QFileInfo(path).isDir())
        return std::nullopt;
    return QDir::cleanPath(path);
}

} // namespace shell
