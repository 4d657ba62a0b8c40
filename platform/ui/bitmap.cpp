/*
 * Holds one QImage, loaded by resource number, and reports its measurements in a BITMAP record.
 */
#include "platform/ui/bitmap.h"

#include "platform/ui/resources.h"

BOOL CBitmap::LoadBitmap(UINT id)
{
    m_image = ui::loadBitmap(id);
    return !m_image.isNull();
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    if (m_image.isNull() || !info)
        return 0;
    *info = BITMAP{};
    info->bmWidth = m_image.width();
    info->bmHeight = m_image.height();
    // This is the padded row length: QImage aligns rows to four bytes, so 5 pixels at 24 bits take
    // 16, not 15.
    info->bmWidthBytes = static_cast<LONG>(m_image.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = static_cast<WORD>(m_image.depth());
    return sizeof(BITMAP);
}

BOOL CBitmap::DeleteObject()
{
    const BOOL had = !m_image.isNull();
    m_image = QImage();
    return had;
}
