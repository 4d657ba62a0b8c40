/*
 * Reads a file's size through a descriptor and maps file names to slots in one process-wide list
 * of small icons. An icon lookup goes from the path's extension to a MIME type, then to an icon
 * name that keys a map; a miss adds a drawing callback to the list, so the pixmap is made later.
 * SHGetFileInfoW offers the list and the lookup through the Windows call.
 */
#include "platform/shell/file_info.h"

#include "platform/shell/directory.h"
#include "platform/shell/native_path.h"

#include <QApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {
namespace {

struct IconTable {
    std::mutex mutex;
    std::map<QString, int> indexByIcon;
    ui::ImageList list{QSize(16, 16)};
};

IconTable& icons()
{
    static IconTable table;
    return table;
}

// Runs on the GUI thread when the entry is first drawn: the desktop theme's icon for the type, its
// generic family's icon, or the style's plain file icon.
QPixmap resolveIcon(const QString& iconName, const QString& genericName, QSize size)
{
    QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(genericName);
    if (icon.isNull() && QApplication::style())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon.pixmap(size);
}

} // namespace

std::uint32_t fileSize32(const QString& path)
{
    if (!fitsPathLimit(path))
        return 0;
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before the file type
    // could be checked.
    int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat info {};
    std::uint32_t size = 0;
    // Sizes of 4 GiB and more wrap: 4294967297 bytes gives 1. An empty file gives 0, just as a
    // failure does.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) & 0xFFFFFFFFu);
    ::close(fd);
    return size;
}

HIMAGELIST systemSmallImageList()
{
    return &icons().list;
}

int smallIconIndex(const QString& path)
{
    QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QString iconName = type.iconName();
    QString genericName = type.genericIconName();
    IconTable& table = icons();
    std::lock_guard lock(table.mutex);
    auto it = table.indexByIcon.find(iconName);
    if (it != table.indexByIcon.end())
        return it->second;
    // The names are captured by value because the callback outlives this call. The lock spans
    // lookup and insertion, so two threads cannot add the same icon twice.
    int index = table.list.addSource(
        [iconName, genericName](QSize size) { return resolveIcon(iconName, genericName, size); });
    table.indexByIcon.emplace(iconName, index);
    return index;
}

} // namespace shell

std::uintptr_t SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT, UINT flags)
{
    if (!(flags & SHGFI_SYSICONINDEX))
        return 0;
    if (info && path)
        info->iIcon = shell::smallIconIndex(QString::fromUtf16(path));
    return reinterpret_cast<std::uintptr_t>(shell::systemSmallImageList());
}
