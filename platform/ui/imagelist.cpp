/*
 * Holds equally sized images by index and draws them, with CImageList as the handle class that may
 * or may not own its list. An entry starts as an image or as a source function; pixmap makes the
 * pixmap on first use and keeps it. The mutex guards the entries, so lists can be filled and read
 * from several threads.
 */
#include "platform/ui/imagelist.h"

#include <QPainter>

namespace ui {

int ImageList::add(const QImage& image)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({image, {}, {}});
    return static_cast<int>(m_entries.size()) - 1;
}

int ImageList::addSource(ImageSource source)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({{}, std::move(source), {}});
    return static_cast<int>(m_entries.size()) - 1;
}

int ImageList::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

QPixmap ImageList::pixmap(int index) const
{
    ImageSource source;
    {
        std::lock_guard lock(m_mutex);
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            return {};
        const Entry& entry = m_entries[index];
        if (!entry.resolved.isNull())
            return entry.resolved;
        if (!entry.source) {
            entry.resolved = QPixmap::fromImage(entry.image);
            return entry.resolved;
        }
        // Copied so that it can be called after the lock is released, without a reference into the
        // entries.
        source = entry.source;
    }
    // Outside the lock: a theme lookup may take a while and other threads may add meanwhile.
    QPixmap made = source(m_size);
    std::lock_guard lock(m_mutex);
    // Looked up again by index, since entries may have been added meanwhile. Two threads may both
    // have run the source; the later result stays. A null result is not remembered, so the source
    // is asked again next time.
    m_entries[index].resolved = made;
    return made;
}

} // namespace ui

BOOL ImageList_Draw(HIMAGELIST list, int index, CDC* dc, int x, int y, UINT)
{
    if (!list || !dc)
        return FALSE;
    QPixmap image = list->pixmap(index);
    if (image.isNull())
        return FALSE;
    // A pixmap of another size is stretched to the list's image size.
    dc->painter()->drawPixmap(QRect(QPoint(x, y), list->imageSize()), image);
    return TRUE;
}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (m_list || cx <= 0 || cy <= 0)
        return FALSE;
    m_list = new ui::ImageList(QSize(cx, cy));
    m_owned = true;
    return TRUE;
}

int CImageList::Add(const QImage& strip, COLORREF mask)
{
    if (!m_list || strip.isNull())
        return -1;
    QSize size = m_list->imageSize();
    QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    QRgb transparent = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Alpha is left out of the comparison; a match becomes 0, fully transparent.
            if ((line[x] & 0x00FFFFFF) == (transparent & 0x00FFFFFF))
                line[x] = 0;
        }
    }
    int first = -1;
    // Only whole images are cut: a 50-pixel strip at width 16 gives three and drops 2 columns. A
    // strip narrower than one image gives -1.
    for (int x = 0; x + size.width() <= argb.width(); x += size.width()) {
        int index = m_list->add(argb.copy(x, 0, size.width(), size.height()));
        if (first < 0)
            first = index;
    }
    return first;
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    if (m_list || !list)
        return FALSE;
    m_list = list;
    // An attached list is not deleted here, so it must outlive its use through this object.
    m_owned = false;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    // After Create, the caller now has to delete the list.
    HIMAGELIST list = m_list;
    m_list = nullptr;
    m_owned = false;
    return list;
}

void CImageList::DeleteImageList()
{
    if (m_owned)
        delete m_list;
    m_list = nullptr;
    m_owned = false;
}

BOOL CImageList::Draw(CDC* dc, int index, QPoint point, UINT style) const
{
    return ImageList_Draw(m_list, index, dc, point.x(), point.y(), style);
}
