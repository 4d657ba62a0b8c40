#pragma once
// The paths of a --files-from list: one a line (a line may end in CR LF; empty lines name nothing),
// or NUL-separated (-0), so that any name a file system holds (newlines, leading dashes, bytes that
// are not UTF-8) comes through as it is. A path in a list is never taken for an option.

#include <QString>
#include <QStringList>

#include <string_view>

struct FileListRead {
    QStringList paths;
    // Why the list cannot be read ("cannot read /x/list.txt: No such file or directory"); empty when
    // it was read whole.
    QString error;
};

// [any thread] The paths in bytes, in their order, as the list's separator splits them.
QStringList SplitFileList(std::string_view bytes, bool nulSeparated);

// [GUI thread, before the run] Reads the list at listPath ("-": standard input, to its end) and
// splits it. Nothing is kept open afterwards, also when it fails.
FileListRead ReadFileList(const QString& listPath, bool nulSeparated);
