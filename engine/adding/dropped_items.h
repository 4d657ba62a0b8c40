#pragma once
// What was dropped onto the list from the desktop's file manager.

#include <QList>
#include <QStringList>
#include <QUrl>

struct DroppedItems {
    // Added at once, as Add File(s) adds them.
    QStringList files;
    // Searched, as Add Folder searches its folder; without trailing separators.
    QStringList folders;
};

// [GUI thread] Sorts the dropped items, keeping their order within each kind. Items with no local
// path, devices and pipes are left out; a path that names nothing is kept as a file (its row shows
// 0 KB and fails when converted, as with Add File(s)).
DroppedItems SortDroppedUrls(const QList<QUrl>& urls);
