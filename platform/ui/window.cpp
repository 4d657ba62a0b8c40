/*
 * Gives each window a numeric handle and carries messages to the MessagePort registered under it.
 * One table, guarded by its mutex, maps handles to ports; posting looks the port up there and
 * queues a Qt event, which MessagePort::event later unpacks on the port's thread and hands to the
 * window's WindowProc. A send from the window's own thread skips the queue, while one from another
 * thread queues its event and sleeps on a shared PendingSend until the event is handled or
 * destroyed. Timers map the caller's ids to Qt's and arrive as WM_TIMER.
 */
#include "platform/ui/window.h"

#include "platform/ui/messageport.h"
#include "platform/ui/messagewindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ui {
namespace {

// Qt reserves a separate number for each call, so the casts in MessagePort::event can rest on the
// event type alone.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

// What a thread waiting in SendMessage waits for.
struct PendingSend {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    LRESULT result = 0;

    // The first call wins. After a delivery that gave 7, the event's destructor still calls
    // finish(0), which must not overwrite the 7.
    void finish(LRESULT r)
    {
        std::lock_guard lock(mutex);
        if (finished)
            return;
        result = r;
        finished = true;
        done.notify_all();
    }
};

class MessageEvent : public QEvent {
public:
    MessageEvent(Type type, UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(type), m_msg(msg), m_wParam(wParam), m_lParam(lParam)
    {
    }
    UINT m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Releases its sender on delivery, and also when Qt discards it because the window died.
class SentMessageEvent final : public MessageEvent {
public:
    SentMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<PendingSend> pending)
        : MessageEvent(kSentMessage, msg, wParam, lParam), m_pending(std::move(pending))
    {
    }
    ~SentMessageEvent() override { m_pending->finish(0); }
    // Shared with the sender, which may wake and return while the event's destructor still needs
    // the mutex.
    std::shared_ptr<PendingSend> m_pending;
};

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, MessagePort*> live;
    // Only counts up, so a stale handle does not come to name a newer window. The first is
    // 0x10000, the next 0x10001, and a null HWND matches none.
    std::uintptr_t next = 0x10000;
};

HandleTable& table()
{
    static HandleTable t;
    return t;
}

} // namespace

HWND handles::add(MessagePort* port)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::uintptr_t id = t.next++;
    t.live.emplace(id, port);
    return reinterpret_cast<HWND>(id);
}

void handles::remove(HWND hwnd)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.live.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

// A port of another thread counts as not found: the pointer is used after the lock is released,
// when only the port's own thread can rely on it.
MessagePort* handles::localPort(HWND hwnd)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.live.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == t.live.end() || it->second->thread() != QThread::currentThread())
        return nullptr;
    return it->second;
}

bool MessagePort::event(QEvent* e)
{
    if (e->type() != kPostedMessage && e->type() != kSentMessage)
        return QObject::event(e);
    if (!m_window)
        return true; // the window died with this still queued; a sender gets 0
    auto* m = static_cast<MessageEvent*>(e);
    ++m_depth;
    LRESULT result = m_window->WindowProc(m->m_msg, m->m_wParam, m->m_lParam);
    --m_depth;
    if (e->type() == kSentMessage)
        static_cast<SentMessageEvent*>(e)->m_pending->finish(result);
    return true;
}

void MessagePort::timerEvent(QTimerEvent* e)
{
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == e->timerId() && m_window) {
            UINT_PTR timer = id; // the handler may kill timers
            ++m_depth;
            m_window->WindowProc(WM_TIMER, timer, 0);
            --m_depth;
            // Leave at once, since the handler may have changed m_timers and invalidated the
            // loop's iterator.
            return;
        }
    }
}

UINT_PTR MessagePort::setTimer(UINT_PTR id, UINT elapse)
{
    // The old Qt timer of this id goes first; otherwise both would fire and the old one could no
    // longer be found.
    killTimer(id);
    int qtId = startTimer(static_cast<int>(elapse));
    if (qtId == 0)
        return 0;
    m_timers[id] = qtId;
    return id;
}

BOOL MessagePort::killTimer(UINT_PTR id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    QObject::killTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

} // namespace ui

using namespace ui;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& t = table();
    // The lock spans the post so the port cannot be destroyed between lookup and post; the window
    // removes its handle under the same lock before its port goes.
    std::lock_guard lock(t.mutex);
    auto it = t.live.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == t.live.end())
        return FALSE;
    QCoreApplication::postEvent(it->second, new MessageEvent(kPostedMessage, msg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto pending = std::make_shared<PendingSend>();
    MessagePort* local = nullptr;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.live.find(reinterpret_cast<std::uintptr_t>(hwnd));
        if (it == t.live.end())
            return 0;
        if (it->second->thread() == QThread::currentThread())
            local = it->second;
        else
            QCoreApplication::postEvent(it->second, new SentMessageEvent(msg, wParam, lParam, pending));
    }
    // Windows die only on their own thread, so a local window outlives this call's start.
    if (local)
        return local->window()->WindowProc(msg, wParam, lParam);
    std::unique_lock lock(pending->mutex);
    // The table lock is free by now, so the handler can use handles itself. The predicate covers a
    // result that arrived before the wait began, and spurious wake-ups.
    pending->done.wait(lock, [&] { return pending->finished; });
    return pending->result;
}

BOOL IsWindow(HWND hwnd)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.live.count(reinterpret_cast<std::uintptr_t>(hwnd)) ? TRUE : FALSE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*)
{
    MessagePort* port = handles::localPort(hwnd);
    return port ? port->setTimer(id, elapse) : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    MessagePort* port = handles::localPort(hwnd);
    return port ? port->killTimer(id) : FALSE;
}
