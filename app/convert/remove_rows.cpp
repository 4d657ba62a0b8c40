// Removing rows from the list, also while a batch runs: the batch pool is told which went.

#include "app/convert/convert_frame.h"
#include "app/list/file_entry.h"
#include "engine/batch/row_state.h"

#include <vector>

template <typename Test>
void CConvertFrame::removeRowsWhere(Test test)
{
    CConvertList& list = m_wndView.m_list;
    std::vector<int> removed;
    for (int row = 0, count = list.GetItemCount(); row < count; ++row) {
        if (test(row) && !m_batch.IsRowInProgress(row))
            removed.push_back(row);
    }
    // From the last, so the rows still to remove keep their numbers.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        list.DeleteItem(*it);
    }
    m_batch.RowsRemoved(removed);
}

void CConvertFrame::OnRemoveRows()
{
    const CConvertList& list = m_wndView.m_list;
    removeRowsWhere([&](int row) { return (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; });
}

void CConvertFrame::OnClearFinished()
{
    const CConvertList& list = m_wndView.m_list;
    removeRowsWhere([&](int row) {
        const QString state = list.GetItemText(row, ColumnStats);
        return state == QStringView(item_state::kDone) || state == QStringView(item_state::kSkip);
    });
}

void CConvertFrame::OnUpdateRemoveRows(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_wndView.m_list.GetNextItem(-1, LVNI_SELECTED) >= 0);
}
