#pragma once
// The keyboard of a dialog made from a template: which control a key moves to or presses, by the
// template's order, tab stops and groups, as the platform's dialog manager does.
//
// Groups: a control with WS_GROUP begins a group (the first control always does), which runs up to
// the control before the next WS_GROUP.
// - Tab, Shift+Tab: the next (previous) control with WS_TABSTOP that is enabled and shown, in
//   template order, wrapping round. Reaching a radio button whose group has a checked one focuses
//   the checked one, so Tab moves from group to group. An edit reached by a key has its text selected.
// - Arrow keys, while a button has the focus (edits and lists keep their arrows): the next (Right,
//   Down) or previous (Left, Up) enabled control of the same group, wrapping round; an automatic
//   radio button reached so is clicked (checked, and its dialog told) when it was not checked.
// - Access keys, the character after "&" in a control's text: with Alt from any control, alone while
//   a button has the focus. A push button is clicked; a radio button or check box takes the focus
//   and is clicked; a static text or group box gives the focus to the next tab stop after it. When
//   several controls share the key, the focus moves to the next of them and nothing is clicked.
//   Static texts with SS_NOPREFIX, edits and lists have none.
//
// Call sequence: build it once the dialog's controls exist; ask takesKey on a shortcut override
// (so access keys are not taken by Qt's own button shortcuts), then pressKey on the key press.

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QKeyEvent;

namespace ui {

class DialogKeyboard {
public:
    DialogKeyboard() = default;
    // [GUI thread] controls: every control of the dialog (statics and group boxes too) in template
    // order, each made by createDialogControl (its style is read from it). Not owned: a control
    // that dies is passed over.
    explicit DialogKeyboard(std::vector<QPointer<QWidget>> controls);

    // [GUI thread] Whether key is the dialog's (true) or the focused control's own. focus: the
    // dialog's focus widget, or null.
    bool takesKey(const QKeyEvent& key, const QWidget* focus) const;
    // [GUI thread] Carries out key when it is the dialog's; false, with nothing done, otherwise.
    // Clicks reach the dialog as the mouse's do (the button's clicked signal).
    bool pressKey(const QKeyEvent& key, const QWidget* focus) const;

    // [GUI thread] Tab's target from from (null: from before the first control); null when no
    // control can take the focus by Tab.
    QWidget* nextTabStop(const QWidget* from, bool previous) const;
    // [GUI thread] An arrow key's target from from within its group; null when from is none of the
    // controls or nothing else in its group can take the focus.
    QWidget* nextInGroup(const QWidget* from, bool previous) const;

private:
    // What a key of the dialog's does; a null target: nothing (the key is still the dialog's).
    struct Action {
        QWidget* target = nullptr;
        Qt::FocusReason reason = Qt::OtherFocusReason;
        bool focus = false;
        bool click = false;
    };

    std::optional<Action> actionFor(const QKeyEvent& key, const QWidget* focus) const;
    std::optional<Action> accessKeyAction(int key, int fromIndex) const;
    int indexOf(const QWidget* widget) const;
    bool usable(int index) const;
    QWidget* checkedInGroupOf(int index) const;

    std::vector<QPointer<QWidget>> m_controls;
    std::vector<int> m_groups; // the group of each control, by index
};

} // namespace ui
