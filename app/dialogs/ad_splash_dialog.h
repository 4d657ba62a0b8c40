#pragma once
// CADSplashDialog (template 133): the start-up advertisement. Its client area takes the size of
// the picture (bitmap 134), the pointer is a hand over it, and every click opens the product page
// while the dialog stays open. Only the close box, Esc or Enter end it.

#include "platform/ui/bitmap.h"
#include "platform/ui/dialog.h"

class CADSplashDialog : public CDialog {
public:
    explicit CADSplashDialog(CWnd* parent = nullptr);

    BITMAP m_bitmapInfo;
    CBitmap m_bitmap;

    static const ui::MessageMap& messageMap();

protected:
    // FALSE when the picture cannot be loaded: the dialog keeps its template size.
    BOOL OnInitDialog() override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
};
