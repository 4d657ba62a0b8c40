#pragma once
// Path splitting and joining by the C run time's _wsplitpath / _wmakepath rules, with the
// platform's '/' as the only separator and no drive letters (the drive part is always empty).

#include <QString>

namespace shell {

struct PathParts {
    QString drive; // always empty here
    QString dir;   // up to and including the last '/'; empty when there is none
    QString fname; // the last component up to its last '.'
    QString ext;   // from the last '.' of the last component on; empty when it has none
};

// [any thread]
PathParts splitPath(const QString& path);
// [any thread] drive, then dir with a '/' added when it does not end with one, then fname, then ext
// with a '.' put before it when it lacks one. Empty parts add nothing.
QString makePath(const QString& drive, const QString& dir, const QString& fname, const QString& ext);

} // namespace shell
