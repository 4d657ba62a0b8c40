/*
 * Gives a window object its handle and carries messages to handlers. WindowProc offers a message
 * to OnWndMsg, which looks in the message map or, for WM_COMMAND, goes through OnCommand to
 * OnCmdMsg; what stays unhandled ends in DefWindowProc. Handle and port are created together in
 * CreateMessageWindow and given up together in releaseHandle, which both DestroyWindow and the
 * destructor use.
 */
#include "platform/ui/messagewindow.h"

#include "platform/ui/messageport.h"

namespace ui {
namespace {

// The state a command's update handler leaves, to decide whether WM_COMMAND may run it.
class CommandProbe final : public CCmdUI {
};

} // namespace

MessageWindow::MessageWindow() = default;

MessageWindow::~MessageWindow()
{
    // No WM_DESTROY is sent here, since virtual calls no longer reach the derived class; its
    // handler runs only through DestroyWindow.
    releaseHandle();
}

const MessageMap& MessageWindow::messageMap()
{
    // The list type is spelled out because a bare {} would fit both constructors. The null base
    // ends every chain that reaches this table.
    static const MessageMap map(nullptr, std::initializer_list<MessageMapEntry>{});
    return map;
}

HWND MessageWindow::CreateMessageWindow()
{
    if (m_hWnd)
        return m_hWnd;
    m_port = new MessagePort(this);
    m_hWnd = handles::add(m_port);
    return m_hWnd;
}

BOOL MessageWindow::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Sent while the handle is still live, so the handler can still use the window, for example to
    // kill its timers.
    WindowProc(WM_DESTROY, 0, 0);
    releaseHandle();
    return TRUE;
}

void MessageWindow::releaseHandle()
{
    if (!m_hWnd)
        return;
    // The handle leaves the table before the port is deleted, so a later lookup cannot give a dead
    // port.
    handles::remove(m_hWnd);
    m_hWnd = nullptr;
    // Discards what is still queued for this window, which releases waiting senders with 0. A port
    // whose delivery destroyed its window goes once that delivery has returned.
    if (m_port->detachWindow())
        m_port->deleteLater();
    else
        delete m_port;
    m_port = nullptr;
}

LRESULT MessageWindow::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

BOOL MessageWindow::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
}

UINT_PTR MessageWindow::SetTimer(UINT_PTR id, UINT elapse, void* unusedTimerProc)
{
    return ::SetTimer(m_hWnd, id, elapse, unusedTimerProc);
}

BOOL MessageWindow::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

LRESULT MessageWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(msg, wParam, lParam, &result))
        result = DefWindowProc(msg, wParam, lParam);
    return result;
}

BOOL MessageWindow::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_COMMAND) {
        // FALSE here lets WindowProc pass the command on to DefWindowProc.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    }
    const MessageMapEntry* entry = GetMessageMap().find(MessageMapEntry::Kind::Message, msg);
    if (!entry)
        return FALSE;
    *result = entry->onMessage(*this, wParam, lParam);
    return TRUE;
}

LRESULT MessageWindow::DefWindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL MessageWindow::OnCommand(WPARAM wParam, LPARAM)
{
    UINT id = LOWORD(wParam);
    // A disabled command does not run, whether it came from a key, a menu or a posted message.
    CommandProbe probe;
    // The probe starts enabled with its change flag clear, so only an update handler that calls
    // Enable(FALSE) blocks the command. With no update handler the command runs. A blocked command
    // returns TRUE and so counts as handled.
    probe.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    if (probe.m_bEnableChanged && !probe.m_bEnabled)
        return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL MessageWindow::OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info)
{
    const MessageMap& map = GetMessageMap();
    if (code == CN_UPDATE_COMMAND_UI) {
        const MessageMapEntry* entry = map.find(MessageMapEntry::Kind::UpdateCommandUI, id);
        if (!entry || !extra)
            return FALSE;
        entry->onUpdate(*this, *static_cast<CCmdUI*>(extra));
        return TRUE;
    }
    const MessageMapEntry* entry = map.find(MessageMapEntry::Kind::Command, id);
    if (!entry)
        return FALSE;
    if (info) {
        info->target = this;
        return TRUE;
    }
    entry->onCommand(*this);
    return TRUE;
}

} // namespace ui
