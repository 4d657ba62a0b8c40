#pragma once
// CDialog: a modal dialog made from a template. DoModal makes the window and its controls, sends
// WM_INITDIALOG (OnInitDialog) and runs a nested event loop until EndDialog: the owner takes no
// input meanwhile, but every window keeps receiving its messages and timers, so a batch goes on.
//
// Controls send WM_COMMAND (id, BN_CLICKED) to the dialog when clicked; the message map routes them
// (ui::onCommand(id, &CMyDlg::OnSomething)). IDOK runs OnOK (data exchange into the members, then
// EndDialog(IDOK)), IDCANCEL runs OnCancel (EndDialog(IDCANCEL)). Esc, the close box and the system
// menu's Close give IDCANCEL; Enter clicks the default button, or gives IDOK when there is none.
// Tab, the arrow keys and access keys follow the template's tab stops and groups (dialog_keyboard.h).
// A click in the client area sends WM_LBUTTONDOWN with the client position.

#include "platform/ui/dialog_controls.h"
#include "platform/ui/dialog_keyboard.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"

#include <QString>

#include <cstdint>
#include <map>

class CDialog;
class QDialog;

using INT_PTR = std::intptr_t;

inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr WPARAM MK_LBUTTON = 0x0001;

// The direction and target of one data exchange.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) { }

    // TRUE: controls to members; FALSE: members to controls.
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    // [GUI thread] The control with id; null when the dialog has none.
    QWidget* PrepareCtrl(int id) const;
};

// [GUI thread] Each moves one value between a member and a control; a missing control changes
// nothing. DDX_Text: the text of an edit (or any control). DDX_Control: the wrapper now refers to
// the control. DDX_CBString: loading selects the first entry that begins with value, any case (an
// empty value begins every entry; with no such entry the selection stays); saving gives the
// selected entry's text, empty with no selection. DDX_Check: the
// check state, BST_CHECKED or BST_UNCHECKED.
void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Control(CDataExchange* pDX, int id, CDialogItem& control);
void DDX_CBString(CDataExchange* pDX, int id, QString& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);

class CDialog : public CWnd {
public:
    // The template registered in this module under templateId, or one given directly (a component
    // library's own resource). parent: the owner window; null: the main window, if any.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(const ui::DialogTemplate& resource, CWnd* parent = nullptr);
    ~CDialog() override;

    // [GUI thread] An owner known only by its widget (a window of another module). Before DoModal.
    void setOwnerWidget(QWidget* owner) { m_ownerWidget = owner; }
    // [GUI thread, before DoModal] One more page of controls, from the template registered under
    // templateId, behind a tab named title. With pages the dialog's own template is the first page
    // (tab firstTitle); its OK, Cancel and Help buttons stay below the pages, shared by all. Every
    // page's controls belong to the dialog (GetDlgItem, data exchange); the keyboard reaches those
    // of the page shown.
    void addPage(const QString& firstTitle, const QString& title, UINT templateId);

    // [GUI thread] Runs the dialog; gives the value passed to EndDialog, or -1 when there is no
    // template or the window could not be made.
    virtual INT_PTR DoModal();
    // [GUI thread] Ends the modal run with result once the current handler returns.
    void EndDialog(int result);

    // [GUI thread] Data exchange in the given direction; TRUE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // [GUI thread, while the dialog runs] Controls by id; null for an id the template lacks.
    QWidget* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    void CheckDlgButton(int id, int check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks check and clears every other button whose id is within first..last.
    void CheckRadioButton(int first, int last, int check);
    // The id of the first checked button within first..last, 0 when none.
    int GetCheckedRadioButton(int first, int last) const;

    const ui::DialogTemplate* dialogTemplate() const { return m_template; }
    // The pixels of one dialog unit for this dialog's font (valid while it runs).
    const ui::DialogBaseUnits& baseUnits() const { return m_baseUnits; }

    static const ui::MessageMap& messageMap();

protected:
    // [GUI thread] The first data exchange into the controls; TRUE puts the focus on the first
    // control that takes it by tab, FALSE leaves the focus alone.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX) { }
    virtual void OnOK();
    virtual void OnCancel();

    QWidget* createWidget(QWidget* parent) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

private:
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    friend class DialogWidget;
    // Makes the template's controls in parent, offset by offset pixels; the ones made go to ordered.
    void createControls(const ui::DialogTemplate& from, QWidget* parent, QPoint offset,
                        std::vector<QPointer<QWidget>>& ordered, int& group);
    // Makes the pages' tabs, every template's controls, and the keyboard's order.
    void createAllControls();
    // Each label with an access key gets the control after it as its buddy.
    void linkLabels(const std::vector<QPointer<QWidget>>& controls);
    void controlClicked(QWidget* control);
    void focusFirstTabStop();

    const ui::DialogTemplate* m_template = nullptr;
    QString m_firstPageTitle;
    std::vector<std::pair<QString, UINT>> m_pages;
    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;
    QWidget* m_ownerWidget = nullptr;
    ui::DialogBaseUnits m_baseUnits;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<const QWidget*, int> m_radioGroups;
    ui::DialogKeyboard m_keyboard;
    int m_nModalResult = -1;
    bool m_ended = false;
};
