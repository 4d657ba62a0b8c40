#include "engine/driver/kept_folder.h"

#include "platform/base/unique_fd.h"
#include "platform/shell/native_path.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

KeptFolderOutcome refused(const QString& folder, int error)
{
    if (error == ELOOP)
        return {false, QStringLiteral("%1 is a symbolic link: no output is written through it").arg(folder)};
    if (error == ENOTDIR)
        return {false, QStringLiteral("%1 is not a folder").arg(folder)};
    return {false, QStringLiteral("cannot create the folder %1: %2")
                       .arg(folder, QString::fromLocal8Bit(std::strerror(error)))};
}

bool sameNode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

KeptFolderOutcome MakeKeptFolder(const QString& outputFolder, const QString& keptFolder)
{
    const QString root = QDir::cleanPath(outputFolder);
    const QString kept = QDir::cleanPath(keptFolder);
    if (!shell::makeFolders(root))
        return refused(root, errno == 0 ? ENOTDIR : errno);
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (kept != root && !kept.startsWith(prefix))
        return {false, QStringLiteral("%1 is not below the output folder %2").arg(kept, root)};

    // Folders walked to one by one may go deeper than any path reaches: none is made that no file
    // could be opened in by name.
    if (shell::nativePath(kept).size() >= PATH_MAX)
        return refused(kept, ENAMETOOLONG);

    base::UniqueFd folder(::open(shell::nativePath(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return refused(root, errno);
    QString walked = root;
    for (const QString& name : kept.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts)) {
        walked = walked.endsWith(u'/') ? walked + name : walked + u'/' + name;
        const QByteArray native = shell::nativePath(name);
        if (::mkdirat(folder.get(), native.constData(), 0777) != 0 && errno != EEXIST)
            return refused(walked, errno);
        const int next = ::openat(folder.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // O_DIRECTORY makes a link read as "not a folder": say what it is.
            int error = errno;
            struct stat what { };
            if (error == ENOTDIR && ::fstatat(folder.get(), native.constData(), &what, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(what.st_mode))
                error = ELOOP;
            return refused(walked, error);
        }
        folder.reset(next);
    }
    // The row's files are opened by name: that name must lead to the folder walked to.
    struct stat reached { };
    struct stat named { };
    if (::fstat(folder.get(), &reached) != 0 || ::stat(shell::nativePath(kept).constData(), &named) != 0
        || !sameNode(reached, named))
        return {false, QStringLiteral("%1 changed while it was made: no output is written there").arg(kept)};
    return {true, {}};
}
