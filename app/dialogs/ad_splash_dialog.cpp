#include "app/dialogs/ad_splash_dialog.h"

#include "app/dialogs/web_pages.h"
#include "resources/resource.h"
#include "resources/web_addresses.h"

#include <QPainter>

CADSplashDialog::CADSplashDialog(CWnd* parent) : CDialog(IDD_ADVERT, parent) {}

const ui::MessageMap& CADSplashDialog::messageMap()
{
    static const ui::MessageMap map(&CDialog::messageMap(), {
        ui::onMessage(WM_PAINT, &CADSplashDialog::OnPaint),
        ui::onMessage(WM_LBUTTONDOWN, &CADSplashDialog::OnLButtonDown),
    });
    return map;
}

BOOL CADSplashDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The hand over the client area only: the caption belongs to the window manager, which keeps
    // its own pointer there.
    widget()->setCursor(Qt::PointingHandCursor);
    if (!m_bitmap.LoadBitmap(IDB_ADVERT))
        return FALSE;
    m_bitmap.GetBitmap(&m_bitmapInfo);
    // A widget's size is its client area; the frame around it is added by the window manager,
    // so the window grows by exactly what the picture needs.
    widget()->setFixedSize(m_bitmapInfo.bmWidth, m_bitmapInfo.bmHeight);
    Invalidate();
    return TRUE;
}

LRESULT CADSplashDialog::OnPaint(WPARAM, LPARAM)
{
    QPainter painter(widget());
    if (!m_bitmap.image().isNull()) {
        painter.drawImage(QPoint(0, 0), m_bitmap.image(), QRect(0, 0, m_bitmapInfo.bmWidth, m_bitmapInfo.bmHeight));
        return 0;
    }
    // Without the picture: where a click leads, so the dialog still makes sense.
    painter.setPen(widget()->palette().color(QPalette::WindowText));
    painter.drawText(widget()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Click here to visit\n") + QString::fromUtf16(kProductPage));
    return 0;
}

LRESULT CADSplashDialog::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    // The page opens with no owner; a message that it could not is this dialog's, to show above it.
    openWebPage(GetSafeHwnd(), QString::fromUtf16(kProductPage));
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}
