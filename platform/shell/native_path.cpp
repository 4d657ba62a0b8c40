/*
 * Turns text paths into bytes through nativePath just before each system call, and turns the bytes
 * the system hands back into text through pathFromNative. No state is kept here between calls.
 * Failures come back as false, Missing or an empty string, and only openFile can pass on a reason.
 */
#include "platform/shell/native_path.h"

#include "platform/base/utf.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

QByteArray nativePath(const QString& path)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(path.constData()), std::size_t(path.size()));
    const std::optional<std::string> bytes = base::toUtf8(text);
    return bytes ? QByteArray(bytes->data(), qsizetype(bytes->size())) : QByteArray();
}

QString pathFromNative(std::string_view bytes)
{
    return QString::fromStdU16String(*base::toUtf16(bytes));
}

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* errorText)
{
    int flags = O_CLOEXEC;
    // ReadWrite is two bits, so it is compared whole; a plain bit test would also match ReadOnly
    // or WriteOnly alone.
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    // As QFile: writing alone starts the file afresh.
    const bool writeOnly = (mode & QIODevice::ReadWrite) == QIODevice::WriteOnly;
    // WriteOnly alone empties an existing file; WriteOnly with Append, or ReadWrite without
    // Truncate, keeps its contents.
    if ((mode & QIODevice::Truncate) || (writeOnly && !(mode & (QIODevice::Append | QIODevice::NewOnly))))
        flags |= O_TRUNC;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    // Together with O_CREAT this makes the open fail when the name already exists.
    if (mode & QIODevice::NewOnly)
        flags |= O_EXCL;
    const int fd = ::open(nativePath(path).constData(), flags, 0666);
    if (fd < 0) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (errorText)
            *errorText = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool removeFile(const QString& path)
{
    return ::unlink(nativePath(path).constData()) == 0;
}

PathKind kindOf(const QString& path)
{
    struct stat info {};
    // Any failure counts as Missing, so a dangling link or a folder that may not be searched does
    // too.
    if (::stat(nativePath(path).constData(), &info) != 0)
        return PathKind::Missing;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : S_ISREG(info.st_mode) ? PathKind::File : PathKind::Other;
}

bool makeFolders(const QString& path)
{
    // Starting at 1 skips a leading '/': "/a/b/c" makes "/a", then "/a/b", and the call after the
    // loop makes the last. Results are ignored because mkdir also fails on folders that exist; the
    // final kindOf decides.
    for (qsizetype slash = path.indexOf(u'/', 1); slash > 0; slash = path.indexOf(u'/', slash + 1))
        ::mkdir(nativePath(path.left(slash)).constData(), 0777);
    ::mkdir(nativePath(path).constData(), 0777);
    return kindOf(path) == PathKind::Folder;
}

QString resolvedPath(const QString& path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(nativePath(path).constData(), nullptr),
                                                               &std::free);
    return resolved ? pathFromNative(resolved.get()) : QString();
}

QString currentFolder()
{
    const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? pathFromNative(folder.get()) : QString();
}

} // namespace shell
