/*
 * Carries out GDI-style drawing calls on a QPainter. A CDC remembers the selected brush, pen and
 * text colour, and the drawing calls read them at the time of the call. Painter settings are
 * changed between save and restore, so the caller's own pen, brush and clip survive.
 */
#include "platform/ui/gdi.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

COLORREF GetSysColor(int index)
{
    QPalette palette = QApplication::palette();
    QPalette::ColorRole role = QPalette::Base;
    switch (index) {
    case COLOR_WINDOW: role = QPalette::Base; break;
    case COLOR_WINDOWTEXT: role = QPalette::Text; break;
    case COLOR_HIGHLIGHT: role = QPalette::Highlight; break;
    case COLOR_HIGHLIGHTTEXT: role = QPalette::HighlightedText; break;
    // An index not listed above gets the window background colour.
    default: break;
    }
    return fromQColor(palette.color(QPalette::Active, role));
}

CDC::CDC(QPainter* painter) : m_painter(painter)
{
    // The painter is read at once, so it must not be null; text starts in its pen colour.
    m_textColour = fromQColor(painter->pen().color());
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* previous = m_brush;
    m_brush = brush;
    return previous;
}

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* previous = m_pen;
    m_pen = pen;
    return previous;
}

BOOL CDC::Rectangle(const RECT& r)
{
    QRect area = CRect(r).toQRect();
    if (m_brush)
        m_painter->fillRect(area, toQColor(m_brush->colour()));
    // A width of 0 means no outline here; passed on, QPen would draw it one pixel wide.
    if (m_pen && m_pen->width() > 0) {
        m_painter->save();
        QPen pen(toQColor(m_pen->colour()));
        pen.setWidth(m_pen->width());
        m_painter->setPen(pen);
        m_painter->setBrush(Qt::NoBrush);
        // QPainter's outline of (x, y, w-1, h-1) covers exactly the pixels GDI's does.
        m_painter->drawRect(area.adjusted(0, 0, -1, -1));
        m_painter->restore();
    }
    return TRUE;
}

void CDC::DrawFocusRect(const RECT& r)
{
    m_painter->save();
    QPen pen(toQColor(GetSysColor(COLOR_WINDOWTEXT)));
    pen.setStyle(Qt::DotLine);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(CRect(r).toQRect().adjusted(0, 0, -1, -1));
    m_painter->restore();
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

int CDC::DrawText(const QString& text, const RECT& r, UINT format)
{
    QRect area = CRect(r).toQRect();
    // Qt's own clipping is off because the clip set below does it, narrowing whatever clip the
    // caller has.
    int flags = Qt::TextDontClip;
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    // DT_VCENTER counts only with DT_SINGLELINE: 0x25 centres both ways, 0x05 only across.
    flags |= (format & DT_VCENTER) && (format & DT_SINGLELINE) ? Qt::AlignVCenter : Qt::AlignTop;
    m_painter->save();
    m_painter->setClipRect(area, Qt::IntersectClip);
    m_painter->setPen(toQColor(m_textColour));
    QRect used;
    m_painter->drawText(area, flags, text, &used);
    m_painter->restore();
    // The height of the whole text as laid out, which can exceed that of r.
    return used.height();
}
