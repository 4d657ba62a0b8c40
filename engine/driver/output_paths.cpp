/*
 * Derives output paths and moves finished files to their final names without replacing what is
 * there. CreateStagedFile makes the file to be written, and one of the two publishing functions
 * later gives it its name; they differ in whether a taken name leads to a numbered one or is
 * reported. System calls get paths through shell::nativePath, and failures come back as an empty
 * string, an enum value, false or -1.
 */
#include "engine/driver/output_paths.h"

#include "platform/base/staged_file.h"
#include "platform/shell/native_path.h"
#include "platform/shell/path.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace {

// Highest number tried before giving up: a folder with that many copies of a name is not sane.
constexpr int kMaxNumberedName = 9999;

// dir + name + tail, name shortened a character at a time until the file name fits the file
// system's limit (NAME_MAX bytes in the file name encoding).
QString fittedName(const QString& dir, QString name, const QString& tail)
{
    // Only name is shortened, so number and extension survive: the tail " (2).mp3" takes 8 of the
    // 255 bytes and leaves 247. Stopping at one character keeps the name from vanishing and makes
    // the look at the last but one valid.
    while (shell::nativePath(name + tail).size() > NAME_MAX && name.size() > 1) {
        // A low surrogate alone is an escaped byte (platform/shell/native_path.h), one character.
        const bool pair = name.back().isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate();
        name.chop(pair ? 2 : 1);
    }
    return dir + name + tail;
}

} // namespace

QString ReplaceExtension(const QString& path, const QString& ext)
{
    const shell::PathParts parts = shell::splitPath(path);
    return shell::makePath({}, parts.dir, parts.fname, ext);
}

QString NumberedName(const QString& path, int n)
{
    // The number goes into the tail with the extension; as part of the name it could be cut off,
    // and different numbers would give the same result.
    const shell::PathParts parts = shell::splitPath(path);
    return fittedName(parts.dir, parts.fname, QStringLiteral(" (%1)").arg(n) + parts.ext);
}

QString CreateStagedFile(const QString& wanted, QString* errorText)
{
    std::string staged;
    // The descriptor is held only within this function; the caller gets the name and opens the
    // file by it.
    const base::UniqueFd fd = base::createStagedFile(shell::nativePath(wanted).toStdString(), &staged);
    if (!fd) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return shell::pathFromNative(staged);
}

QString PublishStagedFile(const QString& staged, const QString& wanted, QString* errorText)
{
    const std::string from = shell::nativePath(staged).toStdString();
    // The publishing attempt is itself the test for a free name, which leaves no gap between
    // looking and taking. The first try is the plain name, the second "name (2)"; only EEXIST
    // moves on to the next.
    for (int n = 1; n <= kMaxNumberedName; ++n) {
        const QString candidate = n == 1 ? wanted : NumberedName(wanted, n);
        const int error = base::publishStaged(from, shell::nativePath(candidate).toStdString());
        if (error == 0)
            return candidate;
        if (error != EEXIST) {
            if (errorText)
                *errorText = QString::fromLocal8Bit(std::strerror(error));
            return {};
        }
    }
    // Reached only when the plain name and the numbers 2 to 9999 were all taken.
    if (errorText)
        *errorText = QStringLiteral("no free name");
    return {};
}

ExactPublish PublishStagedFileExactly(const QString& staged, const QString& wanted, QString* errorText)
{
    const int error =
        base::publishStaged(shell::nativePath(staged).toStdString(), shell::nativePath(wanted).toStdString());
    if (error == 0)
        return ExactPublish::Published;
    if (error == EEXIST)
        return ExactPublish::NameTaken;
    if (errorText)
        *errorText = QString::fromLocal8Bit(std::strerror(error));
    return ExactPublish::Failed;
}

bool NameIsTaken(const QString& path)
{
    // The answer can be outdated at once; the publishing functions settle it through EEXIST.
    struct stat st { };
    return ::lstat(shell::nativePath(path).constData(), &st) == 0;
}

bool IsSameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    // Both paths must exist: two equal names of a missing file give false.
    if (::stat(shell::nativePath(a).constData(), &sa) != 0 || ::stat(shell::nativePath(b).constData(), &sb) != 0)
        return false;
    // Inode numbers are unique only within one device, so both fields must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString KeptFolderPath(const QString& outputFolder, const QString& sourceFolder, const QString& addedFolder)
{
    if (addedFolder.isEmpty() || outputFolder.isEmpty())
        return outputFolder;
    // Cleaning works on the text alone, dropping trailing separators and folding ".." parts
    // without following links.
    const QString root = QDir::cleanPath(addedFolder);
    const QString source = QDir::cleanPath(sourceFolder);
    // "/m/Other" seen from "/m/Music" gives "../Other" and is turned down. The test is for ".."
    // and "../", not just two leading dots, so a subfolder called "..live" still counts as below.
    const QString below = QDir(root).relativeFilePath(source);
    // A folder beside or above the added one gives ".." parts: never outside the output folder.
    if (below.isEmpty() || below == u'.' || below == QStringLiteral("..") || below.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(below))
        return outputFolder;
    return QDir::cleanPath(outputFolder + u'/' + below);
}

qint64 FileSizeOf(const QString& path)
{
    struct stat st {};
    // An empty file gives 0, which callers can tell from the -1 of a failure; for a link the size
    // is that of its target.
    if (::stat(shell::nativePath(path).constData(), &st) != 0)
        return -1;
    return st.st_size;
}
