#pragma once
// The settings dialog of a plug-in whose one setting is a choice from a list (choice_setting.h):
// a label, a drop-down list and OK / Cancel, built from the plug-in's own template (resource
// IDD_CHOICE_OPTIONS of its library). OK stores the selection, Cancel nothing.

#include "encoders/common/choice_setting.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace encoders {

inline constexpr UINT IDD_CHOICE_OPTIONS = 201;
inline constexpr int IDC_CHOICE = 201;

// The template: caption, then the label above the list, the size of Brisklet's options dialog.
ui::DialogTemplate choiceOptionsTemplate(const QString& caption, const QString& label);

class CChoiceOptionsDlg : public CDialog {
public:
    CChoiceOptionsDlg(const ui::DialogTemplate& resource, const ChoiceSetting& setting);

protected:
    // Lists the choices and selects the stored one (readChoice: the default for anything else).
    BOOL OnInitDialog() override;
    // Stores the selection's value (even when unchanged), then ends with 0.
    void OnOK() override;
    // Ends with 1; nothing is written.
    void OnCancel() override;

private:
    const ChoiceSetting& m_setting;
};

// [GUI thread] Runs the dialog modally, owned by the window of owner (any module's; none when it
// is not a live window). Gives the dialog's result: 0 OK, 1 Cancel. The template and setting are
// the caller's and must outlive the call.
INT_PTR runChoiceOptionsDialog(HWND owner, const ui::DialogTemplate& resource, const ChoiceSetting& setting);

} // namespace encoders
