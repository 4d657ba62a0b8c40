#pragma once
// CBitmap: a picture loaded by resource number (resources.h), and the platform's record of it.

#include "platform/types/basic_types.h"

#include <QImage>

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

class CBitmap {
public:
    // [GUI thread] FALSE, holding nothing, when no readable picture is registered under id.
    BOOL LoadBitmap(UINT id);
    // [GUI thread] Fills info from the picture (bmBits stays null: the pixels are the object's);
    // gives the record's size, 0 without a picture.
    int GetBitmap(BITMAP* info) const;
    BOOL DeleteObject();
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};
