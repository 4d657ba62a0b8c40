#pragma once
// CSetStatsDlg (template 130): marks the selected rows of the conversion list for conversion or
// leaves them out. It always opens with "Convert selected files" chosen.

#include "platform/ui/dialog.h"

#include <cstdint>

class CListCtrl;

class CSetStatsDlg : public CDialog {
public:
    explicit CSetStatsDlg(CWnd* parent = nullptr);

    // 1 when "Don't convert selected files" was chosen on OK, else 0.
    std::int32_t m_dontConvert = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// [GUI thread] The Set Stats command: runs the dialog and on OK writes "convert" or
// "don't convert" into the state of every selected row of list; Cancel changes nothing.
void runSetStatsCommand(CWnd* owner, CListCtrl& list);
// [GUI thread] Selects every row of list, then gives it the keyboard focus.
void selectAllRows(CListCtrl& list);
