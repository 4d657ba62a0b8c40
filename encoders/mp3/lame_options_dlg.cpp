/*
 * Lets the user pick how MP3 files are coded and keeps the choice in the registry. lameChoices
 * supplies the rows, OnInitDialog puts them in the combo box with mode and value packed into each
 * row's item data, and OnOK unpacks the selected row and writes it. Nothing is handed to an
 * encoder directly: CLameStream reads the settings in its init, so a stream already initialised
 * keeps the ones it read.
 */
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The combo box has no CBS_SORT, which keeps the rows in the order of lameChoices.
    static const ui::DialogTemplate resource{IDD_LAME_OPTIONS,
                                             QStringLiteral("Lame Encode Options"),
                                             186,
                                             57,
                                             QStringLiteral("MS Shell Dlg"),
                                             8,
                                             DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                             {
                                                 {IDC_STATIC, ControlClass::Static,
                                                  QStringLiteral("Output MP3 file bitrates:"), 7, 7, 80, 8, SS_LEFT},
                                                 {IDC_BITRATE, ControlClass::ComboBox, QString(), 7, 17, 172, 115,
                                                  CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
                                                 {IDOK, ControlClass::Button, QStringLiteral("OK"), 41, 36, 50, 14,
                                                  BS_DEFPUSHBUTTON | WS_TABSTOP},
                                                 {IDCANCEL, ControlClass::Button, QStringLiteral("Cancel"), 94, 36, 50,
                                                  14, BS_PUSHBUTTON | WS_TABSTOP},
                                             }};
    return resource;
}

std::vector<LameChoice> lameChoices()
{
    // The bit rates of MPEG-1 Layer III.
    static constexpr DWORD rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::vector<LameChoice> choices{{Mode::Constant, 64}, {Mode::Constant, 128}, {Mode::Constant, 256}};
    // Skips the three rates already placed in front, so no constant rate is listed twice: 3 + 11
    // constant, 10 VBR and 14 average rows.
    for (DWORD kbps : rates)
        if (kbps != 64 && kbps != 128 && kbps != 256)
            choices.push_back({Mode::Constant, kbps});
    for (DWORD quality = 0; quality <= 9; ++quality)
        choices.push_back({Mode::Variable, quality});
    for (DWORD kbps : rates)
        choices.push_back({Mode::Average, kbps});
    return choices;
}

QString choiceText(const LameChoice& choice)
{
    switch (choice.mode) {
    case Mode::Variable:
        return QStringLiteral("VBR quality %1%2")
            .arg(choice.value)
            .arg(choice.value == 0   ? QStringLiteral(" (best)")
                 : choice.value == 9 ? QStringLiteral(" (smallest)")
                                     : QString());
    case Mode::Average:
        return QStringLiteral("ABR %1 KBps").arg(choice.value);
    // Leaves the switch for the plain rate text below, which also serves a mode outside the
    // enumeration.
    case Mode::Constant:
        break;
    }
    return QStringLiteral("%1 KBps").arg(choice.value);
}

namespace {

void writeDword(HKEY key, const char16_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

} // namespace

CLameOptionsDlg::CLameOptionsDlg() : CDialog(lameOptionsResource()) { }

BOOL CLameOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const LameSettings stored = readLameSettings();
    const DWORD storedValue = stored.mode == Mode::Variable ? stored.vbrQuality : stored.outputBps / 1000;
    // Only a rate the list has, exactly: 192500 bit/s is no entry.
    const bool exactRate = stored.mode == Mode::Variable || stored.outputBps % 1000 == 0;
    CComboBox list;
    list.Attach(GetDlgItem(IDC_BITRATE));
    bool first = true;
    for (const LameChoice& choice : lameChoices()) {
        const int index = list.AddString(choiceText(choice));
        list.SetItemData(index, LameChoice::itemData(choice.mode, choice.value));
        // The first row is selected at once and stays selected unless a later row matches. The
        // mode must match too, as 128 is both a constant and an average rate. A stored 192500
        // would divide down to 192, and exactRate keeps it from selecting that row.
        if (first || (exactRate && choice.mode == stored.mode && choice.value == storedValue))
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
    HKEY key = nullptr;
    if (selected != CB_ERR
        && RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           &key, nullptr)
               == ERROR_SUCCESS) {
        const auto data = static_cast<DWORD>(list.GetItemData(selected));
        // Undoes LameChoice::itemData: ABR 128 is stored as 2 << 16 | 128 = 131200, which gives
        // back mode 2 and value 128.
        const auto mode = static_cast<Mode>(data >> 16);
        const DWORD value = data & 0xFFFF;
        writeDword(key, kModeSetting.valueName, static_cast<DWORD>(mode));
        // Only the chosen mode's own value is written; the other keeps what it had. So OutputBPS
        // survives a switch to VBR, and an average-rate stream still uses the VbrQuality stored
        // earlier.
        if (mode == Mode::Variable)
            writeDword(key, kVbrQualitySetting.valueName, value);
        else
            writeDword(key, OutputBpsValue, value * 1000);
        RegCloseKey(key);
    }
    EndDialog(0);
}

void CLameOptionsDlg::OnCancel() { EndDialog(1); }

INT_PTR runLameOptionsDialog(HWND owner)
{
    CLameOptionsDlg dlg;
    // The owner is set before DoModal, which returns only once the dialog has ended.
    dlg.setOwnerWidget(ui::widgetFromHandle(owner));
    return dlg.DoModal();
}

} // namespace brisklet

// The result is dropped, because OnOK has already stored the choice by then.
WAVORY_OPTIONS_DIALOG(owner) { brisklet::runLameOptionsDialog(owner); }
