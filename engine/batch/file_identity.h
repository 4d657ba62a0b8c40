#pragma once
// Which file a path named at one moment: another process may later put its own file under the same
// name (after a row's WAV was deleted, say), and that one is not the row's.

#include <QString>

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSec = 0; // birth time where the file system keeps one: inode numbers are reused
    quint32 bornNsec = 0;
    bool operator==(const FileIdentity&) const = default;
    // Whether it names a file at all.
    bool exists() const { return *this != FileIdentity{}; }
};

// [any thread] The file at path now; empty (exists() false) when there is none.
FileIdentity FileIdentityOf(const QString& path);
