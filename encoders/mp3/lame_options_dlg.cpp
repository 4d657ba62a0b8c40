#include "encoders/mp3/lame_options_dlg.h"

#include "encoders/common/options_library.h"

#include "encoders/mp3/plugin_settings.h"
#include "platform/registry/registry.h"
#include "platform/ui/window_widget.h"
#include "platform/ui/wnd.h"

namespace brisklet {

const ui::DialogTemplate& lameOptionsResource()
{
    using ui::ControlClass;
    static const ui::DialogTemplate resource{
        IDD_LAME_OPTIONS, QStringLiteral("Lame Encode Options"), 186, 57, QStringLiteral("MS Shell Dlg"), 8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        {
            {IDC_STATIC, ControlClass::Static, QStringLiteral("Output MP3 file bitrates:"), 7, 7, 80, 8, SS_LEFT},
            {IDC_BITRATE, ControlClass::ComboBox, QString(), 7, 17, 172, 115,
             CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
            {IDOK, ControlClass::Button, QStringLiteral("OK"), 41, 36, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, ControlClass::Button, QStringLiteral("Cancel"), 94, 36, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        }};
    return resource;
}

CLameOptionsDlg::CLameOptionsDlg() : CDialog(lameOptionsResource()) {}

BOOL CLameOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const DWORD stored = readOutputBps();
    CComboBox list;
    list.Attach(GetDlgItem(IDC_BITRATE));
    bool first = true;
    for (const BitRateChoice& choice : kBitRateChoices) {
        const int index = list.AddString(QString::fromUtf16(choice.text));
        list.SetItemData(index, choice.kbps);
        if (first || stored == choice.kbps * 1000)
            list.SetCurSel(index);
        first = false;
    }
    return FALSE;
}

void CLameOptionsDlg::OnOK()
{
    CComboBox list;
    list.Attach(GetDlgItem(IDC_BITRATE));
    const int selected = list.GetCurSel();
    // A drop-down list always has a selection here; without one there is nothing sound to store.
    if (selected != CB_ERR) {
        const DWORD outputBps = static_cast<DWORD>(list.GetItemData(selected)) * 1000;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, OutputBpsValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&outputBps),
                           sizeof outputBps);
            RegCloseKey(key);
        }
    }
    EndDialog(0);
}

void CLameOptionsDlg::OnCancel()
{
    EndDialog(1);
}

INT_PTR runLameOptionsDialog(HWND owner)
{
    CLameOptionsDlg dlg;
    dlg.setOwnerWidget(ui::widgetFromHandle(owner));
    return dlg.DoModal();
}

} // namespace brisklet

WAVORY_OPTIONS_DIALOG(owner)
{
    brisklet::runLameOptionsDialog(owner);
}
