/*
 * Runs a modal dialog that lets the user pick one value from a setting's list. The stored value is
 * read when the dialog opens and written only on OK, both through the choice setting functions.
 * Each list row carries its own value, which links filling the list to saving the selection.
 */
#include "encoders/common/choice_options_dlg.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/window_widget.h"
#include "platform/ui/wnd.h"

namespace encoders {

// Positions are in dialog units: margins of 7 on both sides and a width of 172 make up the 186.
// The list's height of 115 includes its dropped-down part, which is why it exceeds the dialog's
// 57.
ui::DialogTemplate choiceOptionsTemplate(const QString& caption, const QString& label)
{
    using ui::ControlClass;
    return ui::DialogTemplate{
        IDD_CHOICE_OPTIONS, caption, 186, 57, QStringLiteral("MS Shell Dlg"), 8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        {
            {IDC_STATIC, ControlClass::Static, label, 7, 7, 172, 8, SS_LEFT},
            {IDC_CHOICE, ControlClass::ComboBox, QString(), 7, 17, 172, 115, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
            {IDOK, ControlClass::Button, QStringLiteral("OK"), 41, 36, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, ControlClass::Button, QStringLiteral("Cancel"), 94, 36, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        }};
}

// Only a reference to the setting is kept, so the setting must live as long as the dialog.
CChoiceOptionsDlg::CChoiceOptionsDlg(const ui::DialogTemplate& resource, const ChoiceSetting& setting)
    : CDialog(resource), m_setting(setting)
{
}

BOOL CChoiceOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DWORD stored = readChoice(m_setting);
    CComboBox list;
    list.Attach(GetDlgItem(IDC_CHOICE));
    for (const Choice& choice : m_setting.choices) {
        const int index = list.AddString(QString::fromUtf16(choice.text));
        // The value is attached to the index AddString returned, so OnOK can read it back without
        // relying on the order of choices.
        list.SetItemData(index, choice.value);
        if (choice.value == stored)
            list.SetCurSel(index);
    }
    return FALSE;
}

void CChoiceOptionsDlg::OnOK()
{
    CComboBox list;
    list.Attach(GetDlgItem(IDC_CHOICE));
    const int selected = list.GetCurSel();
    // A drop-down list always has a selection here; without one there is nothing sound to store.
    if (selected != CB_ERR)
        writeChoice(m_setting, static_cast<DWORD>(list.GetItemData(selected)));
    // The results are 0 and 1, not the button identifiers. IDOK itself is 1, so comparing the
    // result with IDOK would mistake Cancel for OK.
    EndDialog(0);
}

void CChoiceOptionsDlg::OnCancel()
{
    EndDialog(1);
}

INT_PTR runChoiceOptionsDialog(HWND owner, const ui::DialogTemplate& resource, const ChoiceSetting& setting)
{
    CChoiceOptionsDlg dlg(resource, setting);
    dlg.setOwnerWidget(ui::widgetFromHandle(owner));
    return dlg.DoModal();
}

} // namespace encoders
