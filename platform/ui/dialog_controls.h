#pragma once
// The controls of a dialog, reached by id: thin wrappers over the widget a template made, as the
// platform's control classes are thin wrappers over a window handle. A wrapper outlives its
// widget safely (every call on a dead control does nothing and gives 0, -1 or empty).

#include "platform/types/basic_types.h"
#include "platform/ui/dialog_template.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;

using DWORD_PTR = std::uintptr_t;

inline constexpr WORD BN_CLICKED = 0;

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

inline constexpr int CB_ERR = -1;

class CDialogItem {
public:
    // [GUI thread] Refers to widget from now on (the platform's attach / subclass).
    void Attach(QWidget* widget) { m_widget = widget; }
    QWidget* widget() const { return m_widget; }
    int GetDlgCtrlID() const;

    // [GUI thread] Give the previous state, as the platform does.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(const QString& text);
    QString GetWindowText() const;

protected:
    QPointer<QWidget> m_widget;
};

// Push buttons, check boxes, radio buttons and group boxes.
class CButton : public CDialogItem {
public:
    // [GUI thread] BST_CHECKED or BST_UNCHECKED.
    int GetCheck() const;
    void SetCheck(int check);
};

class CEdit : public CDialogItem {
};

// A drop-down list. With CBS_SORT an added string takes its place in the case-insensitive
// alphabetical order; otherwise it goes to the end. Adding never changes the selection, so a
// list can be without one (blank) whatever it holds.
class CComboBox : public CDialogItem {
public:
    // [GUI thread] The new entry's index; CB_ERR without a control.
    int AddString(const QString& text);
    int GetCount() const;
    // CB_ERR when nothing is selected.
    int GetCurSel() const;
    // -1 clears the selection. Gives the index selected, CB_ERR for -1 or an index out of range
    // (which also clears the selection).
    int SetCurSel(int index);
    // The entry's text; empty for an index out of range.
    QString GetLBText(int index) const;
    // CB_ERR for an index out of range.
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // Selects the first entry after start (-1: from the top, wrapping round) that begins with
    // prefix, case-insensitive; gives its index, or CB_ERR with the selection unchanged.
    int SelectString(int start, const QString& prefix);
    void ResetContent();

private:
    QComboBox* combo() const;
};

namespace ui {

// [GUI thread] Makes the widget of one template item in parent at the pixel rectangle, with its
// id, focus policy (WS_TABSTOP: by tab and click; otherwise by click; statics and group boxes
// never), enabled state and kind. Icons come from loadIcon; "&" marks access keys on buttons,
// group boxes and static texts without SS_NOPREFIX.
QWidget* createDialogControl(const DialogItem& item, const QRect& pixels, QWidget* parent);
// The control made with id among dialog's children (a dialog of any module); null when none.
QWidget* findDialogControl(const QWidget* dialog, int id);
// The id a control was made with; IDC_STATIC for other widgets.
int dialogControlId(const QWidget* widget);
// The item's style bits.
DWORD dialogControlStyle(const QWidget* widget);

} // namespace ui
