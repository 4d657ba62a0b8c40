#include "engine/adding/dropped_items.h"

#include "engine/adding/folder_search.h"
#include "platform/shell/native_path.h"

namespace {

// The path as the system names it: QUrl::toLocalFile would turn bytes that are not UTF-8 (kept
// percent-encoded in the address) into U+FFFD.
QString localPathOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    return shell::pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

} // namespace

DroppedItems SortDroppedUrls(const QList<QUrl>& urls)
{
    DroppedItems items;
    for (const QUrl& url : urls) {
        const QString path = FolderToSearch(localPathOf(url));
        if (path.isEmpty())
            continue;
        const shell::PathKind kind = shell::kindOf(path);
        if (kind == shell::PathKind::Folder)
            items.folders.append(path);
        else if (kind == shell::PathKind::File || kind == shell::PathKind::Missing)
            items.files.append(path);
    }
    return items;
}
