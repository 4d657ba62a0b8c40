/*
 * Finds handlers in tables chained from a class to its bases, and lets a command's state be
 * settled by a window's routing.
 */
#include "platform/ui/messagemap.h"

#include "platform/ui/messagewindow.h"

namespace ui {

MessageMap::MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries)
    : m_base(base), m_entries(entries)
{
}

MessageMap::MessageMap(const MessageMap* base, std::initializer_list<MessageMapSection> sections)
    : m_base(base)
{
    for (const auto& section : sections)
        m_entries.insert(m_entries.end(), section.begin(), section.end());
}

const MessageMapEntry* MessageMap::find(MessageMapEntry::Kind kind, UINT code) const
{
    // A class's own entries are searched before its base's, so a derived handler hides the
    // inherited one; among duplicates in one table the first wins.
    for (const MessageMap* map = this; map; map = map->m_base) {
        for (const auto& entry : map->m_entries) {
            if (entry.kind == kind && entry.code == code)
                return &entry;
        }
    }
    return nullptr;
}

} // namespace ui

BOOL CCmdUI::DoUpdate(ui::MessageWindow* target, BOOL disableIfNoHandler)
{
    // Cleared first, so that afterwards it tells whether this update called Enable.
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!m_bEnableChanged && disableIfNoHandler) {
        ui::CmdHandlerInfo info;
        handled = target->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(handled);
    }
    return handled;
}
