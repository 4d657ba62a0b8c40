#include "engine/driver/output_paths.h"

#include "platform/shell/native_path.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the extension starts (its dot), or -1 when the last component has none.
qsizetype extensionStart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? dot : -1;
}

// Highest number tried before giving up: a folder with that many copies of a name is not sane.
constexpr int kMaxNumberedName = 9999;

// stem + tail, the stem's last component shortened a character at a time until the file name
// fits the file system's limit (NAME_MAX bytes in the file name encoding).
QString fittedName(QString stem, const QString& tail)
{
    const qsizetype slash = stem.lastIndexOf(u'/');
    const qsizetype baseStart = slash + 1;
    while (shell::nativePath(stem.mid(baseStart) + tail).size() > NAME_MAX && stem.size() > baseStart + 1) {
        // A low surrogate alone is an escaped byte (platform/shell/native_path.h), one character.
        const bool pair = stem.back().isLowSurrogate() && stem.size() > baseStart + 1
            && stem.at(stem.size() - 2).isHighSurrogate();
        stem.chop(pair ? 2 : 1);
    }
    return stem + tail;
}

} // namespace

QString ReplaceExtension(const QString& path, const QString& ext)
{
    const qsizetype start = extensionStart(path);
    QString out = start < 0 ? path : path.left(start);
    if (!ext.isEmpty() && !ext.startsWith(u'.'))
        out += u'.';
    return out + ext;
}

QString NumberedName(const QString& path, int n)
{
    const qsizetype start = extensionStart(path);
    const QString stem = start < 0 ? path : path.left(start);
    const QString ext = start < 0 ? QString() : path.mid(start);
    return fittedName(stem, QStringLiteral(" (%1)").arg(n) + ext);
}

QString ReserveFreeName(const QString& wanted, QString* errorText)
{
    for (int n = 1; n <= kMaxNumberedName; ++n) {
        const QString candidate = n == 1 ? wanted : NumberedName(wanted, n);
        const QByteArray native = shell::nativePath(candidate);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            if (errorText)
                *errorText = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
    if (errorText)
        *errorText = QStringLiteral("no free name");
    return {};
}

bool IsSameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(shell::nativePath(a).constData(), &sa) != 0 || ::stat(shell::nativePath(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString KeptFolderPath(const QString& outputFolder, const QString& sourceFolder, const QString& addedFolder)
{
    if (addedFolder.isEmpty() || outputFolder.isEmpty())
        return outputFolder;
    const QString root = QDir::cleanPath(addedFolder);
    const QString source = QDir::cleanPath(sourceFolder);
    const QString below = QDir(root).relativeFilePath(source);
    // A folder beside or above the added one gives ".." parts: never outside the output folder.
    if (below.isEmpty() || below == u'.' || below == QStringLiteral("..") || below.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(below))
        return outputFolder;
    return QDir::cleanPath(outputFolder + u'/' + below);
}

qint64 FileSizeOf(const QString& path)
{
    struct stat st {};
    if (::stat(shell::nativePath(path).constData(), &st) != 0)
        return -1;
    return st.st_size;
}
