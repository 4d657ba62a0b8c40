// The list's right-click menu and its own command, Open Folder (of the row under the pointer); its
// Remove is Edit > Remove.

#include "app/frame/main_frame.h"
#include "app/list/file_entry.h"
#include "resources/resource.h"

ui::MessageMapSection CMainFrame::listEntries()
{
    return {
        ui::onCommand(ID_OPEN_ROW_FOLDER, &CMainFrame::OnOpenRowFolder),
        ui::onUpdateCommandUI(ID_OPEN_ROW_FOLDER, &CMainFrame::OnUpdateOpenRowFolder),
    };
}

void CMainFrame::showListMenu(int row, const QPoint& screenPos)
{
    m_menuRow = row;
    TrackPopupMenu(IDR_LIST_MENU, screenPos);
}

void CMainFrame::OnOpenRowFolder()
{
    if (!RowOutputFile(m_menuRow).isEmpty())
        openOutputFolder(m_menuRow);
}

void CMainFrame::OnUpdateOpenRowFolder(CCmdUI* cmdUI) { cmdUI->Enable(!RowOutputFile(m_menuRow).isEmpty()); }
