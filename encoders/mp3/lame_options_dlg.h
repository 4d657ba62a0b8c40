#pragma once
// Brisklet's settings dialog, "Lame Encode Options" (resource 201 of its options library): the constant
// bit rate of the MP3 files, kept in "OutputBPS". OK stores the choice, Cancel nothing.

#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace brisklet {

// The bit-rate choices in list order: text, item data (kbit/s); "OutputBPS" is data * 1000.
struct BitRateChoice {
    const char16_t* text;
    DWORD kbps;
};
inline constexpr BitRateChoice kBitRateChoices[] = {{u"64 KBps", 64}, {u"128 KBps", 128}, {u"256 KBps", 256}};

inline constexpr UINT IDD_LAME_OPTIONS = 201;
inline constexpr int IDC_BITRATE = 201;
// The dialog's template, a resource of this library.
const ui::DialogTemplate& lameOptionsResource();

class CLameOptionsDlg : public CDialog {
public:
    CLameOptionsDlg();

protected:
    // Lists the choices and selects the stored one ("64 KBps" for any other value); leaves the
    // focus to no control (FALSE).
    BOOL OnInitDialog() override;
    // Writes the selection's item data * 1000 as "OutputBPS" (even when unchanged), then ends with 0.
    void OnOK() override;
    // Ends with 1; nothing is written.
    void OnCancel() override;
};

// [GUI thread] Runs the dialog modally, owned by the window of owner (found in any module of the
// process; none when it is not a live window). Gives the dialog's result: 0 OK, 1 Cancel.
INT_PTR runLameOptionsDialog(HWND owner);

} // namespace brisklet
