#pragma once
// Turning the GUI thread's event loop from a test: for a while, or until something holds. Timers
// fire and posted or sent messages arrive meanwhile; the thread sleeps between events.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace testenv {

// [GUI thread] Runs the event loop for ms milliseconds.
inline void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// [GUI thread] Runs the event loop in short turns until done holds; false once timeoutMs have
// passed without it.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        runEventsFor(5);
    }
    return true;
}

// [GUI thread] Runs the event loop until every event posted to this thread before the call has been
// delivered (they arrive in order, and this one is posted last); false once timeoutMs have passed.
// What a test asserts did not happen has then had every chance to happen.
inline bool deliverPostedEvents(int timeoutMs = 30000)
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return pumpUntil([&reached] { return reached; }, timeoutMs);
}

} // namespace testenv
