#pragma once
// The window as the message system sees it: a handle, an owning thread and a message map.
// Widget windows (CWnd) build on it; a MessageWindow alone is a message-only window.

#include "platform/ui/messagemap.h"
#include "platform/ui/window.h"

namespace ui {

class MessagePort;

class MessageWindow {
public:
    MessageWindow();
    // [owning thread] A live handle dies here: later posts fail, waiting senders get 0.
    virtual ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // [any thread] The live handle, or null before creation and after destruction.
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // [owning thread] Makes this object a live window of the calling thread (once).
    HWND CreateMessageWindow();
    // [owning thread] Sends WM_DESTROY, then the handle dies. FALSE when not live.
    virtual BOOL DestroyWindow();

    // [any thread] As the free functions on this window's handle.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // [owning thread]
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* unusedTimerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // [owning thread] Command routing. code CN_COMMAND runs the command's handler (extra unused);
    // with info set it only says whether one exists and who has it. CN_UPDATE_COMMAND_UI runs the
    // update handler with extra as the CCmdUI. TRUE when a handler was found.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info);

    // [owning thread] The message entry point every delivery goes through.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    static const MessageMap& messageMap();

protected:
    // [owning thread] Looks msg up in the message map chain; FALSE when nobody handles it.
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // [owning thread] What an unhandled message does: nothing, result 0.
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // [owning thread] WM_COMMAND: runs the command unless its update handler disables it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual const MessageMap& GetMessageMap() const { return messageMap(); }

    // [owning thread] The handle is dead from here on; the object lives on.
    void releaseHandle();

private:
    HWND m_hWnd = nullptr;
    MessagePort* m_port = nullptr;
};

} // namespace ui
