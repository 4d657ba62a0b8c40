#pragma once
// Internal: the QObject through which a MessageWindow receives queued messages and timer ticks
// on its own thread, and the table of live handles.

#include "platform/ui/window.h"

#include <QObject>

#include <map>

namespace ui {

class MessageWindow;

class MessagePort final : public QObject {
public:
    explicit MessagePort(MessageWindow* window) : m_window(window) {}

    MessageWindow* window() const { return m_window; }
    // [port's thread] The window is gone: what is still queued is dropped. Gives whether the port is
    // in the middle of a delivery (it must then be deleted later, not now).
    bool detachWindow()
    {
        m_window = nullptr;
        return m_depth > 0;
    }
    // [port's thread]
    UINT_PTR setTimer(UINT_PTR id, UINT elapse);
    BOOL killTimer(UINT_PTR id);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    MessageWindow* m_window;
    int m_depth = 0; // deliveries in progress (a handler may destroy its own window)
    std::map<UINT_PTR, int> m_timers; // window timer id -> Qt timer id
};

namespace handles {
// [any thread] A new handle that never names another window, even after this one is gone.
HWND add(MessagePort* port);
// [port's thread] The handle dies: later lookups fail.
void remove(HWND hwnd);
// [any thread] The port of a live window whose thread is the calling thread, else null.
MessagePort* localPort(HWND hwnd);
} // namespace handles

} // namespace ui
