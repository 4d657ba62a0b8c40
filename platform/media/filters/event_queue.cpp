/*
 * Passes events between threads through a locked deque, waking waiting readers and posting to a
 * window if one is set.
 */
#include "platform/media/filters/event_queue.h"

#include <chrono>

namespace media {

void EventQueue::push(const GraphEvent& event)
{
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instance = 0;
    {
        // The window settings are copied under the lock so they belong together; waking and
        // posting happen after it is released.
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
        window = m_window;
        message = m_message;
        instance = m_instance;
    }
    m_arrived.notify_all();
    if (window)
        PostMessageW(window, message, 0, static_cast<LPARAM>(instance));
}

bool EventQueue::pop(GraphEvent* event, LONG timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (m_events.empty() && timeoutMs != 0) {
        auto ready = [this] { return !m_events.empty(); };
        // INFINITE arrives as -1 in a LONG, so a negative timeout waits without limit.
        if (timeoutMs < 0)
            m_arrived.wait(lock, ready);
        else
            m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    // Still empty after a timeout, or when no wait was asked for.
    if (m_events.empty())
        return false;
    *event = m_events.front();
    m_events.pop_front();
    return true;
}

void EventQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

void EventQueue::setNotifyWindow(HWND hwnd, UINT message, LONG_PTR instance)
{
    std::lock_guard lock(m_mutex);
    m_window = hwnd;
    m_message = message;
    m_instance = instance;
}

} // namespace media
