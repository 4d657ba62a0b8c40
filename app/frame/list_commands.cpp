// The list's right-click menu and its commands: Remove (the selected rows) and Open Folder (of the
// row under the pointer).

#include "app/frame/main_frame.h"
#include "app/list/file_entry.h"
#include "resources/resource.h"

#include <vector>

ui::MessageMapSection CMainFrame::listEntries()
{
    return {
        ui::onCommand(ID_EDIT_REMOVE, &CMainFrame::OnEditRemove),
        ui::onUpdateCommandUI(ID_EDIT_REMOVE, &CMainFrame::OnUpdateEditRemove),
        ui::onCommand(ID_OPEN_ROW_FOLDER, &CMainFrame::OnOpenRowFolder),
        ui::onUpdateCommandUI(ID_OPEN_ROW_FOLDER, &CMainFrame::OnUpdateOpenRowFolder),
    };
}

void CMainFrame::showListMenu(int row, const QPoint& screenPos)
{
    m_menuRow = row;
    TrackPopupMenu(IDR_LIST_MENU, screenPos);
}

void CMainFrame::OnEditRemove()
{
    // While work runs, rows are being converted or added: nothing is removed then.
    if (isWorkRunning())
        return;
    CConvertList& list = m_wndView.m_list;
    std::vector<int> selected;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    // From the bottom up, so the rows still to remove keep their numbers.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        list.DeleteItem(*row);
    m_menuRow = -1;
}

void CMainFrame::OnUpdateEditRemove(CCmdUI* cmdUI)
{
    cmdUI->Enable(!isWorkRunning() && m_wndView.m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
}

void CMainFrame::OnOpenRowFolder()
{
    if (!RowOutputFile(m_menuRow).isEmpty())
        openOutputFolder(m_menuRow);
}

void CMainFrame::OnUpdateOpenRowFolder(CCmdUI* cmdUI) { cmdUI->Enable(!RowOutputFile(m_menuRow).isEmpty()); }
