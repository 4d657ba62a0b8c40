#pragma once
// The drawing calls owner-drawn controls use, over QPainter: colours, rectangles, a device context.

#include "platform/types/basic_types.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

using COLORREF = DWORD; // 0x00BBGGRR

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
inline QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF fromQColor(const QColor& c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
// [GUI thread] The colour of the application palette's role for index (active group).
COLORREF GetSysColor(int index);

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, Width(), Height()); }
    static CRect fromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
};

inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_SINGLELINE = 0x0020;

inline constexpr int PS_SOLID = 0;

class CBrush {
public:
    explicit CBrush(COLORREF colour) : m_colour(colour) {}
    COLORREF colour() const { return m_colour; }

private:
    COLORREF m_colour;
};

class CPen {
public:
    CPen(int style, int width, COLORREF colour) : m_width(width), m_colour(colour) {}
    int width() const { return m_width; }
    COLORREF colour() const { return m_colour; }

private:
    int m_width;
    COLORREF m_colour;
};

// A device context over a QPainter the caller owns. Objects selected into it stay the caller's;
// select the previous ones back before they go. The text background is left transparent.
class CDC {
public:
    explicit CDC(QPainter* painter);

    QPainter* painter() const { return m_painter; }

    // Give the previously selected object; null for the context's initial one (nothing drawn).
    CBrush* SelectObject(CBrush* brush);
    CPen* SelectObject(CPen* pen);
    // Fills with the brush and outlines with the pen; right and bottom edges excluded, as GDI.
    BOOL Rectangle(const RECT& r);
    // The dotted focus outline on r.
    void DrawFocusRect(const RECT& r);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    // Draws text in r, clipped to r, with the horizontal alignment of format (DT_LEFT, DT_CENTER,
    // DT_RIGHT), from the top of r unless DT_VCENTER with DT_SINGLELINE. Gives the text height.
    int DrawText(const QString& text, const RECT& r, UINT format);

private:
    QPainter* m_painter;
    CBrush* m_brush = nullptr;
    CPen* m_pen = nullptr;
    COLORREF m_textColour = 0;
};
