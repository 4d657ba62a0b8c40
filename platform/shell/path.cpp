/*
 * Splits a path at its last slash and last dot, and joins such parts again, working on text alone
 * without touching the disk.
 */
#include "platform/shell/path.h"

namespace shell {

PathParts splitPath(const QString& path)
{
    PathParts parts;
    qsizetype slash = path.lastIndexOf(u'/');
    parts.dir = path.left(slash + 1);
    QString last = path.mid(slash + 1);
    // Only the last component is searched: "/a.b/c" has no extension, while ".profile" becomes an
    // empty fname with ext ".profile".
    qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0) {
        parts.fname = last;
    } else {
        parts.fname = last.left(dot);
        parts.ext = last.mid(dot);
    }
    return parts;
}

QString makePath(const QString& drive, const QString& dir, const QString& fname, const QString& ext)
{
    QString path = drive;
    if (!dir.isEmpty()) {
        path += dir;
        if (!dir.endsWith(u'/'))
            path += u'/';
    }
    path += fname;
    if (!ext.isEmpty()) {
        if (!ext.startsWith(u'.'))
            path += u'.';
        path += ext;
    }
    return path;
}

} // namespace shell
