#pragma once
// Brisklet's settings dialog, "Lame Encode Options" (resource 201 of its options library): how the
// MP3 files are coded, one list of every constant rate of MPEG-1, every VBR quality and every
// average rate. OK stores the choice (plugin_settings.h), Cancel nothing.

#include "encoders/mp3/plugin_settings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <vector>

namespace brisklet {

// One entry of the list: a mode and its value (kbit/s for a constant or average rate, the quality
// 0 to 9 for VBR), packed as the item data mode << 16 | value.
struct LameChoice {
    Mode mode;
    DWORD value;
    static DWORD itemData(Mode mode, DWORD value) { return static_cast<DWORD>(mode) << 16 | value; }
};
// The three first entries as they always were ("64 KBps", "128 KBps", "256 KBps"), then the other
// constant rates of MPEG-1, the VBR qualities and the average rates.
std::vector<LameChoice> lameChoices();
// "64 KBps", "VBR quality 2", "ABR 128 KBps".
QString choiceText(const LameChoice& choice);

inline constexpr UINT IDD_LAME_OPTIONS = 201;
inline constexpr int IDC_BITRATE = 201;
// The dialog's template, a resource of this library.
const ui::DialogTemplate& lameOptionsResource();

class CLameOptionsDlg : public CDialog {
public:
    CLameOptionsDlg();

protected:
    // Lists the choices and selects the stored one: the stored mode with its rate or quality,
    // "64 KBps" when that is not in the list; leaves the focus to no control (FALSE).
    BOOL OnInitDialog() override;
    // Writes the selection (even when unchanged): "Mode", and "OutputBPS" (kbit/s * 1000) for a
    // constant or average rate or "VbrQuality" for VBR; then ends with 0.
    void OnOK() override;
    // Ends with 1; nothing is written.
    void OnCancel() override;
};

// [GUI thread] Runs the dialog modally, owned by the window of owner (found in any module of the
// process; none when it is not a live window). Gives the dialog's result: 0 OK, 1 Cancel.
INT_PTR runLameOptionsDialog(HWND owner);

} // namespace brisklet
