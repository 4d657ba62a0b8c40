#pragma once
// Message maps: one table per window class, chained to its base class's table.
//
// A class lists its handlers in one place:
//
//     const ui::MessageMap& CMyWnd::messageMap()
//     {
//         static const ui::MessageMap map(&CWnd::messageMap(), {
//             ui::onMessage(WM_TIMER, &CMyWnd::OnTimer),
//             ui::onCommand(ID_APP_EXIT, &CMyWnd::OnAppExit),
//             ui::onUpdateCommandUI(ID_APP_EXIT, &CMyWnd::OnUpdateAppExit),
//         });
//         return map;
//     }
//
// A class whose handlers are written in several files may build its table from sections, each a
// function defined beside its handlers (MessageMap(base, {sectionA(), sectionB()})).

#include "platform/ui/window.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace ui {
class MessageWindow;
}

// Command codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// The state of one command as update handlers set it. Menus and toolbars give their own kind.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    // [GUI thread]
    virtual void Enable(BOOL on = TRUE) { m_bEnabled = on; m_bEnableChanged = TRUE; }
    // [GUI thread] 0 unchecked, 1 checked.
    virtual void SetCheck(int check = 1) { m_nCheck = check; }

    // [GUI thread] Offers the update to target's routing. When no update handler answers and
    // disableIfNoHandler is set, enables the command exactly when a command handler exists.
    // Gives TRUE when some handler (update or command) was found.
    BOOL DoUpdate(ui::MessageWindow* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    BOOL m_bEnabled = TRUE;
    BOOL m_bEnableChanged = FALSE;
    int m_nCheck = 0;
};

namespace ui {

// Who would handle a command, filled by OnCmdMsg when asked without running the handler.
struct CmdHandlerInfo {
    MessageWindow* target = nullptr;
};

struct MessageMapEntry {
    enum class Kind { Message, Command, UpdateCommandUI };
    Kind kind;
    UINT code; // the message number, or the command id
    std::function<LRESULT(MessageWindow&, WPARAM, LPARAM)> onMessage;
    std::function<void(MessageWindow&)> onCommand;
    std::function<void(MessageWindow&, CCmdUI&)> onUpdate;
};

template <class T>
MessageMapEntry onMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM))
{
    return {MessageMapEntry::Kind::Message, message,
            [handler](MessageWindow& w, WPARAM wp, LPARAM lp) { return (static_cast<T&>(w).*handler)(wp, lp); },
            {}, {}};
}

template <class T>
MessageMapEntry onCommand(UINT id, void (T::*handler)())
{
    return {MessageMapEntry::Kind::Command, id, {},
            [handler](MessageWindow& w) { (static_cast<T&>(w).*handler)(); }, {}};
}

template <class T>
MessageMapEntry onUpdateCommandUI(UINT id, void (T::*handler)(CCmdUI*))
{
    return {MessageMapEntry::Kind::UpdateCommandUI, id, {}, {},
            [handler](MessageWindow& w, CCmdUI& ui) { (static_cast<T&>(w).*handler)(&ui); }};
}

using MessageMapSection = std::vector<MessageMapEntry>;

class MessageMap {
public:
    // base: the base class's table, searched after this one (null for the root).
    MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries);
    MessageMap(const MessageMap* base, std::initializer_list<MessageMapSection> sections);

    // The first entry of kind for code in this table or its bases; null when none.
    const MessageMapEntry* find(MessageMapEntry::Kind kind, UINT code) const;

private:
    const MessageMap* m_base;
    std::vector<MessageMapEntry> m_entries;
};

} // namespace ui
