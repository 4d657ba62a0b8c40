/*
 * Asks whether the selected rows are to be converted and writes the answer into their state
 * column. The dialog only stores the choice in m_dontConvert; runSetStatsCommand changes the list
 * once the dialog has closed with OK.
 */
#include "app/dialogs/set_stats_dlg.h"

#include "app/list/file_entry.h"
#include "platform/ui/listctrl.h"
#include "resources/dialog_templates.h"

CSetStatsDlg::CSetStatsDlg(CWnd* parent) : CDialog(IDD_SETSTATS, parent) {}

BOOL CSetStatsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_DONT_CONVERT, IDC_CONVERT, IDC_CONVERT);
    return TRUE;
}

void CSetStatsDlg::OnOK()
{
    // Read before the base class closes the dialog, while the buttons can still be asked. No
    // checked button counts as convert.
    m_dontConvert = GetCheckedRadioButton(IDC_DONT_CONVERT, IDC_CONVERT) == IDC_DONT_CONVERT ? 1 : 0;
    CDialog::OnOK();
}

void runSetStatsCommand(CWnd* owner, CListCtrl& list)
{
    CSetStatsDlg dlg(owner);
    dlg.m_dontConvert = 0;
    if (dlg.DoModal() != IDOK)
        return;
    const QString text = QString::fromUtf16(dlg.m_dontConvert == 1 ? item_state::kDontConvert : item_state::kConvert);
    // Starting at -1 includes row 0. With nothing selected the first answer is already -1 and no
    // row is written.
    int row = list.GetNextItem(-1, LVNI_SELECTED);
    while (row != -1) {
        // The next one first, so the walk never depends on the row just written.
        const int next = list.GetNextItem(row, LVNI_SELECTED);
        list.SetItemText(row, ColumnStats, text);
        row = next;
    }
}

void selectAllRows(CListCtrl& list)
{
    const int count = list.GetItemCount();
    for (int row = 0; row < count; ++row)
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    list.SetFocus();
}
