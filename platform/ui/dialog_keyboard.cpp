/*
 * Turns a key press in a template-made dialog into a focus move, a button click or both. The
 * constructor takes the controls in template order and numbers their groups; lookups then work by
 * index into those two parallel lists. actionFor decides what a key does without changing
 * anything, and takesKey and pressKey both ask it, so the two agree while focus and controls stay
 * the same. An empty optional leaves the key to the focused control, while an action with a null
 * target uses the key up and does nothing.
 */
#include "platform/ui/dialog_keyboard.h"

#include "platform/ui/dialog_controls.h"
#include "platform/ui/dialog_template.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace ui {
namespace {

// Shown once the dialog is: neither hidden itself nor on a page of the dialog that is hidden.
bool shownInDialog(const QWidget* control) { return control->isVisibleTo(control->window()); }

// The key after "&" in the text of a control that has access keys; 0 for none.
int accessKeyOf(const QWidget* control)
{
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(control))
        text = box->title();
    else if (auto* label = qobject_cast<const QLabel*>(control); label && !(dialogControlStyle(label) & SS_NOPREFIX))
        text = label->text();
    // mnemonic gives the Alt shortcut that "&" stands for and key() drops the Alt: "&Apply" gives
    // Alt+A, then Qt::Key_A, which compares directly with a key event's key().
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

bool isButton(const QWidget* widget) { return qobject_cast<const QAbstractButton*>(widget) != nullptr; }

} // namespace

DialogKeyboard::DialogKeyboard(std::vector<QPointer<QWidget>> controls) : m_controls(std::move(controls))
{
    // Numbers only go up along the list, so a group is one unbroken run of indices, which
    // nextInGroup relies on. With WS_GROUP on controls 0, 3 and 5 of six, the numbers are 0 0 0 1
    // 1 2.
    int group = 0;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (i > 0 && (dialogControlStyle(m_controls[i]) & WS_GROUP))
            ++group;
        m_groups.push_back(group);
    }
}

int DialogKeyboard::indexOf(const QWidget* widget) const
{
    if (!widget)
        return -1;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const QWidget* control = m_controls[i];
        // The focus can sit on a widget inside a control, so a descendant counts as the control
        // itself. Dead controls are skipped but keep their index, which keeps m_groups aligned.
        if (control && (control == widget || control->isAncestorOf(widget)))
            return static_cast<int>(i);
    }
    return -1;
}

bool DialogKeyboard::usable(int index) const
{
    const QWidget* control = m_controls[static_cast<std::size_t>(index)];
    return control && control->isEnabled() && shownInDialog(control) && control->focusPolicy() != Qt::NoFocus;
}

QWidget* DialogKeyboard::checkedInGroupOf(int index) const
{
    if (!qobject_cast<QRadioButton*>(m_controls[static_cast<std::size_t>(index)]))
        return nullptr;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        auto* radio = qobject_cast<QRadioButton*>(m_controls[i]);
        // The result can be the button at index itself. A checked button that is disabled or
        // hidden does not count, so Tab then stops at the radio button it reached.
        if (radio && m_groups[i] == m_groups[static_cast<std::size_t>(index)] && radio->isChecked()
            && usable(static_cast<int>(i)))
            return radio;
    }
    return nullptr;
}

QWidget* DialogKeyboard::nextTabStop(const QWidget* from, bool previous) const
{
    const int count = static_cast<int>(m_controls.size());
    const int start = indexOf(from);
    // From before the first control, the previous one is the last.
    const int origin = start >= 0 ? start : (previous ? count : -1);
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps the remainder from going negative: with 5 controls, going back from 0
        // gives (-1 % 5 + 5) % 5 = 4. With no start, forward begins at 0 (origin -1) and backward
        // at 4 (origin 5).
        const int i = ((origin + (previous ? -step : step)) % count + count) % count;
        if (!(dialogControlStyle(m_controls[static_cast<std::size_t>(i)]) & WS_TABSTOP) || !usable(i))
            continue;
        QWidget* checked = checkedInGroupOf(i);
        QWidget* target = checked ? checked : m_controls[static_cast<std::size_t>(i)].data();
        // Two tab stops in one radio group both lead to its checked button; go past it.
        if (target != from)
            return target;
    }
    return nullptr;
}

QWidget* DialogKeyboard::nextInGroup(const QWidget* from, bool previous) const
{
    const int start = indexOf(from);
    if (start < 0)
        return nullptr;
    const int group = m_groups[static_cast<std::size_t>(start)];
    int first = start;
    while (first > 0 && m_groups[static_cast<std::size_t>(first - 1)] == group)
        --first;
    int last = start;
    while (last + 1 < static_cast<int>(m_controls.size()) && m_groups[static_cast<std::size_t>(last + 1)] == group)
        ++last;
    const int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        // Works on the offset within the group: in a group at 3 to 5, Right from 5 gives 3 + (2 +
        // 1) % 3 = 3. step stays below size, so a group of one gives null.
        const int i = first + ((start - first + (previous ? -step : step)) % size + size) % size;
        if (usable(i))
            return m_controls[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

std::optional<DialogKeyboard::Action> DialogKeyboard::accessKeyAction(int key, int fromIndex) const
{
    const int count = static_cast<int>(m_controls.size());
    std::vector<int> matches;
    for (int step = 1; step <= count; ++step) {
        // The focused control comes last, so a repeated press moves on to the next control with
        // the same key. From 2 of 5 the order is 3, 4, 0, 1, 2; from -1 it starts at 0.
        const int i = (fromIndex + step + count) % count;
        const QWidget* control = m_controls[static_cast<std::size_t>(i)];
        // usable is not asked here: statics and group boxes take no focus, yet their access keys
        // count.
        if (control && control->isEnabled() && shownInDialog(control) && accessKeyOf(control) == key)
            matches.push_back(i);
    }
    if (matches.empty())
        return std::nullopt;
    QWidget* control = m_controls[static_cast<std::size_t>(matches.front())];
    // A static text or group box leads to the control after it.
    if (!isButton(control))
        return Action{nextTabStop(control, false), Qt::ShortcutFocusReason, true, false};
    const bool ambiguous = matches.size() > 1;
    const bool checkable = static_cast<QAbstractButton*>(control)->isCheckable();
    return Action{control, Qt::ShortcutFocusReason, ambiguous || checkable, !ambiguous};
}

std::optional<DialogKeyboard::Action> DialogKeyboard::actionFor(const QKeyEvent& key, const QWidget* focus) const
{
    if (m_controls.empty())
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool commandModifiers = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const int focusIndex = indexOf(focus);

    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && !commandModifiers
        && !(modifiers & Qt::AltModifier)) {
        const bool previous = key.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        return Action{nextTabStop(focus, previous), previous ? Qt::BacktabFocusReason : Qt::TabFocusReason, true,
                      false};
    }

    // Edits and lists keep their arrows and characters.
    const bool buttonHasFocus = focusIndex >= 0 && isButton(m_controls[static_cast<std::size_t>(focusIndex)]);
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        if (!buttonHasFocus || commandModifiers || (modifiers & Qt::AltModifier))
            return std::nullopt;
        const bool previous = key.key() == Qt::Key_Left || key.key() == Qt::Key_Up;
        QWidget* target = nextInGroup(focus, previous);
        auto* radio = qobject_cast<QRadioButton*>(target);
        // A null target still uses up the arrow, so a button alone in its group simply keeps the
        // focus.
        return Action{target, Qt::OtherFocusReason, true, radio && !radio->isChecked()};
    }
    default:
        break;
    }

    // Alone, a character is an access key only where it would type nothing.
    const bool alt = modifiers & Qt::AltModifier;
    if (commandModifiers || (!alt && focusIndex >= 0 && !buttonHasFocus))
        return std::nullopt;
    // accessKeyOf gives 0 for a control without an access key, so a key of 0 must stop here or it
    // would match those controls. Qt's values from Key_Escape up are keys such as Enter and F1,
    // not characters.
    if (key.key() == 0 || key.key() >= Qt::Key_Escape)
        return std::nullopt;
    return accessKeyAction(key.key(), focusIndex);
}

bool DialogKeyboard::takesKey(const QKeyEvent& key, const QWidget* focus) const
{
    return actionFor(key, focus).has_value();
}

bool DialogKeyboard::pressKey(const QKeyEvent& key, const QWidget* focus) const
{
    const std::optional<Action> action = actionFor(key, focus);
    if (!action)
        return false;
    if (!action->target)
        return true;
    if (action->focus) {
        action->target->setFocus(action->reason);
        // An edit reached by the keyboard has its text selected, to be typed over.
        if (auto* edit = qobject_cast<QLineEdit*>(action->target))
            edit->selectAll();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(action->target); button && action->click)
        button->click();
    return true;
}

} // namespace ui
