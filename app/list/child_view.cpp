/*
 * Hosts the conversion list as the single child that fills the client area. Creation builds the
 * list with its columns and the shell's icons, each size message stretches the list over the view,
 * and destruction lets go of the icons. Focus and painting are left to the list.
 */
#include "app/list/child_view.h"

#include "platform/shell/file_info.h"

#include <QFrame>

#include <algorithm>

const ui::MessageMap& CChildView::messageMap()
{
    static const ui::MessageMap map(&CWnd::messageMap(), {
        ui::onMessage(WM_CREATE, &CChildView::OnCreate),
        ui::onMessage(WM_SIZE, &CChildView::OnSize),
        ui::onMessage(WM_PAINT, &CChildView::OnPaint),
        ui::onMessage(WM_DESTROY, &CChildView::OnDestroy),
    });
    return map;
}

BOOL CChildView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    cs.classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    return TRUE;
}

QWidget* CChildView::createWidget(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    return frame;
}

LRESULT CChildView::OnCreate(WPARAM, LPARAM)
{
    // Everything below works on the list's window, so it is created first; -1 from WM_CREATE makes
    // the creation of the view fail too.
    if (!m_list.Create(CConvertList::kStyle, RECT{}, this, 0))
        return -1;
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    int column = 0;
    for (const FileEntryColumnSpec& columnInfo : kFileEntryColumns)
        m_list.InsertColumn(column++, QString::fromUtf16(columnInfo.header), columnInfo.format, columnInfo.width);
    fitStatsColumn();

    SHFILEINFOW info;
    auto systemList = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(u"/", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    m_systemImages.Attach(systemList);
    m_list.SetImageList(&m_systemImages, LVSIL_SMALL);
    // Keyboard focus given to the view goes on to the list that covers it.
    widget()->setFocusProxy(m_list.widget());
    return 0;
}

void CChildView::fitStatsColumn()
{
    // A little room either side of the centred text.
    constexpr int kMargin = 16;
    // The text is measured in the list's own font. With the column at 100 pixels, a text of 90
    // needs 106 and widens it, while one of 80 needs 96 and changes nothing.
    const int needed = m_list.widget()->fontMetrics().horizontalAdvance(QString::fromUtf16(kWidestStatsText)) + kMargin;
    if (m_list.GetColumnWidth(ColumnStats) < needed)
        m_list.SetColumnWidth(ColumnStats, needed);
}

LRESULT CChildView::OnSize(WPARAM, LPARAM lParam)
{
    const int width = LOWORD(static_cast<std::uintptr_t>(lParam));
    m_list.MoveWindow(0, 0, width, HIWORD(static_cast<std::uintptr_t>(lParam)), TRUE);
    const bool maximized = widget() && widget()->window()->isMaximized();
    // The first size has no earlier width to compare with, and a resize that keeps the maximized
    // state leaves the columns alone.
    if (m_lastWidth > 0 && maximized != m_lastMaximized) {
        const int folder = m_list.GetColumnWidth(ColumnFolder);
        // A view going from 900 to 1500 takes a "Folder" column of 400 to 1000, and restoring it
        // gives 1000 + 900 - 1500 = 400 again. The lower limit matters when the user narrowed the
        // column in between.
        m_list.SetColumnWidth(ColumnFolder, std::max(kNarrowestFolderWidth, folder + width - m_lastWidth));
    }
    m_lastWidth = width;
    m_lastMaximized = maximized;
    return 0;
}

LRESULT CChildView::OnPaint(WPARAM, LPARAM)
{
    // The list covers the whole client area: nothing to draw.
    return 0;
}

LRESULT CChildView::OnDestroy(WPARAM, LPARAM)
{
    // The list belongs to the shell, so it is released here, before m_systemImages itself is
    // destroyed.
    m_systemImages.Detach();
    return 0;
}
