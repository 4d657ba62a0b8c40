#pragma once
// Image lists: numbered images of one size. Images may be added from any thread; an image can also
// be given as a source that is turned into pixels on the GUI thread the first time it is drawn
// (icons from the desktop theme can only be made there).

#include "platform/ui/gdi.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <functional>
#include <mutex>
#include <vector>

namespace ui {

class ImageList {
public:
    // [GUI thread] Gives the image at the list's size.
    using ImageSource = std::function<QPixmap(QSize)>;

    explicit ImageList(QSize size) : m_size(size) {}

    QSize imageSize() const { return m_size; }
    // [any thread] Each gives the new image's index.
    int add(const QImage& image);
    int addSource(ImageSource source);
    // [any thread]
    int count() const;
    // [GUI thread] The image at index; a null pixmap for an index that is not in the list.
    QPixmap pixmap(int index) const;

private:
    struct Entry {
        QImage image;
        ImageSource source;
        mutable QPixmap resolved;
    };
    QSize m_size;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace ui

using HIMAGELIST = ui::ImageList*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr int LVSIL_SMALL = 1;

class CDC;

// [GUI thread] Draws image index of list at (x, y) of the context.
BOOL ImageList_Draw(HIMAGELIST list, int index, CDC* dc, int x, int y, UINT style);

// An image list object; owns its list unless the list was attached.
class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Makes a new, owned, empty list of cx x cy images. initial and grow are capacity hints.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Cuts strip into images of the list's width, left to right; pixels of mask become
    // transparent. Gives the index of the first image added, -1 when nothing was added.
    int Add(const QImage& strip, COLORREF mask);
    // Takes list without owning it; FALSE when this object already holds one.
    BOOL Attach(HIMAGELIST list);
    // Gives up the list without destroying it.
    HIMAGELIST Detach();
    void DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_list; }
    operator HIMAGELIST() const { return m_list; }
    int GetImageCount() const { return m_list ? m_list->count() : 0; }
    // [GUI thread]
    BOOL Draw(CDC* dc, int index, QPoint point, UINT style) const;

private:
    HIMAGELIST m_list = nullptr;
    bool m_owned = false;
};
