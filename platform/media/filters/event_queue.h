#pragma once
// The graph's event queue: filled from streaming threads, read by the control thread, and
// announced to a window by a posted message per event.

#include "platform/media/media_types.h"
#include "platform/ui/window.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace media {

struct GraphEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class EventQueue {
public:
    // [any thread] Queues the event and posts the notify message, if a window is set.
    void push(const GraphEvent& event);
    // [any thread] The oldest event; waits up to timeoutMs (0: not at all, INFINITE: until one
    // comes). False when none came.
    bool pop(GraphEvent* event, LONG timeoutMs);
    // [any thread] Drops every queued event.
    void clear();
    // [any thread] hwnd null stops the posting.
    void setNotifyWindow(HWND hwnd, UINT message, LONG_PTR instance);

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<GraphEvent> m_events;
    HWND m_window = nullptr;
    UINT m_message = 0;
    LONG_PTR m_instance = 0;
};

} // namespace media
