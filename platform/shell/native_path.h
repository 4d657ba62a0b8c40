#pragma once
// Paths between the program's text (QString) and the bytes the system calls take. A name that is
// not UTF-8 ("caf\xe9.mp3" from an old disk) keeps each stray byte as U+DC80-U+DCFF in the text
// (base/utf.h), so it names the same file again on the way out. QFile::encodeName/decodeName and
// QFile's own opening by name would replace such bytes: paths go through here instead.
//
// Call sequence: a name read from the system -> pathFromNative; text made from it (joined, its
// extension replaced) -> nativePath, openFile, removeFile or kindOf.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string_view>

namespace shell {

// [any thread] The bytes of path for the system calls. Empty when path holds a lone surrogate that
// stands for no byte: no file on disk has such a name, and every system call refuses an empty path.
QByteArray nativePath(const QString& path);

// [any thread] A path or name as the system gives it, as text.
QString pathFromNative(std::string_view bytes);

// [any thread] Opens the file at path into file, which must be closed; QFile's own open by name
// would open another file for a path with escapes. The descriptor belongs to file from then on.
// On failure file stays closed and errorText, when given, gets the system's reason.
bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* errorText = nullptr);

// [any thread] Deletes the file (never a folder) at path; false when it could not.
bool removeFile(const QString& path);

enum class PathKind { Missing, Folder, File, Other /* a device, pipe or socket */ };
// [any thread] What is at path, links followed.
PathKind kindOf(const QString& path);

// [any thread] Creates the folder at path and the missing folders above it (QDir::mkpath would
// create them under other names); true when path is a folder then.
bool makeFolders(const QString& path);

// [any thread] The absolute path of what path names, with every link, "." and ".." resolved; empty
// when nothing is there.
QString resolvedPath(const QString& path);

// [any thread] The process's current folder; empty when the system cannot give it.
QString currentFolder();

} // namespace shell
