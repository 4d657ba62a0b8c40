/*
 * Turns a list of paths into a QStringList in two stages: the whole source is read into memory,
 * then cut at the separator, so an entry is never split between two reads. ReadFileList picks the
 * source, a named file or standard input, and passes its bytes to SplitFileList. A failed open or
 * read gives back an error and no paths, even if part of the list had arrived.
 */
#include "cli/file_list.h"

#include "platform/base/full_io.h"
#include "platform/base/unique_fd.h"
#include "platform/shell/native_path.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

QStringList SplitFileList(std::string_view bytes, bool nulSeparated)
{
    const char separator = nulSeparated ? '\0' : '\n';
    QStringList paths;
    while (!bytes.empty()) {
        // Without a further separator end is npos: the entry is the rest and bytes becomes empty,
        // so a last line with no newline still counts. "a\n\nb" gives a and b.
        const std::size_t end = bytes.find(separator);
        std::string_view entry = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // A list written on Windows; with -0 a name is taken byte for byte.
        if (!nulSeparated && entry.ends_with('\r'))
            entry.remove_suffix(1);
        if (!entry.empty())
            paths.push_back(shell::pathFromNative(entry));
    }
    return paths;
}

FileListRead ReadFileList(const QString& listPath, bool nulSeparated)
{
    const bool standardInput = listPath == QLatin1String("-");
    // Stays empty for standard input, so that descriptor is not closed on return.
    base::UniqueFd opened;
    if (!standardInput) {
        const QByteArray native = shell::nativePath(listPath);
        opened.reset(::open(native.constData(), O_RDONLY | O_CLOEXEC));
        if (!opened)
            return {{},
                    QStringLiteral("cannot read %1: %2").arg(listPath, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    std::string bytes;
    // readAll returns the error number itself, so the message does not depend on errno.
    if (const int error = base::readAll(standardInput ? STDIN_FILENO : opened.get(), bytes)) {
        const QString what = standardInput ? QStringLiteral("standard input") : listPath;
        return {{}, QStringLiteral("cannot read %1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)))};
    }
    return {SplitFileList(bytes, nulSeparated), {}};
}
