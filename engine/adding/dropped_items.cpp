#include "engine/adding/dropped_items.h"

#include "engine/adding/folder_search.h"

#include <QFileInfo>

DroppedItems SortDroppedUrls(const QList<QUrl>& urls)
{
    DroppedItems items;
    for (const QUrl& url : urls) {
        const QString path = FolderToSearch(url.toLocalFile());
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (info.isDir())
            items.folders.append(path);
        else if (info.isFile() || !info.exists())
            items.files.append(path);
    }
    return items;
}
