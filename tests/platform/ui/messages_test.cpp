/*
 * Checks message delivery to a window object: posting, sending across threads, handler lookup,
 * commands and timers. RecordingWindow writes down what its handlers receive, and DerivedWindow
 * adds a second message map that chains to RecordingWindow's, so a return value or counter tells
 * which handler ran. Messages from a worker are handled on the thread that made the window, so
 * tests with a worker pump events before joining it. Several tests keep a handle after its window
 * is gone and check what calls on it return.
 */
#include "platform/ui/messagewindow.h"
#include "support/event_pump.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_SEQ = WM_APP + 1;
constexpr UINT WM_ONLY_BASE = WM_APP + 2;
constexpr UINT WM_SHARED = WM_APP + 3;
constexpr UINT ID_RUN = 40001;
constexpr UINT ID_BLOCKED = 40002;
constexpr UINT ID_NO_HANDLER = 40003;

// Records what arrives and on which thread.
class RecordingWindow : public ui::MessageWindow {
public:
    struct Arrival {
        WPARAM seq;
        // Set from lParam by the tests' own convention, 1 for a sent message and 0 for a posted
        // one; it is not detected.
        bool sent;
        QThread* thread;
    };
    std::vector<Arrival> arrivals;
    std::vector<UINT_PTR> ticks;
    int runs = 0;

    LRESULT OnSeq(WPARAM wParam, LPARAM lParam)
    {
        arrivals.push_back({wParam, lParam != 0, QThread::currentThread()});
        // Doubling ties a reply to its request: sequence 21 has to come back as 42.
        return static_cast<LRESULT>(wParam * 2);
    }
    LRESULT OnTimer(WPARAM id, LPARAM)
    {
        ticks.push_back(id);
        return 0;
    }
    LRESULT OnShared(WPARAM, LPARAM) { return 1; }
    void OnRun() { ++runs; }
    void OnUpdateBlocked(CCmdUI* ui) { ui->Enable(FALSE); }

    static const ui::MessageMap& messageMap()
    {
        // The first argument names the table to search next when this one has no entry for a
        // message.
        static const ui::MessageMap map(&ui::MessageWindow::messageMap(), {
            ui::onMessage(WM_SEQ, &RecordingWindow::OnSeq),
            ui::onMessage(WM_TIMER, &RecordingWindow::OnTimer),
            ui::onMessage(WM_ONLY_BASE, &RecordingWindow::OnShared),
            ui::onMessage(WM_SHARED, &RecordingWindow::OnShared),
        });
        return map;
    }

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
};

// A derived class overrides one entry and adds commands from two sections.
class DerivedWindow : public RecordingWindow {
public:
    LRESULT OnSharedHere(WPARAM, LPARAM) { return 2; }

    static ui::MessageMapSection commandSection()
    {
        // ID_BLOCKED has the same command handler as ID_RUN, so only its update handler can keep
        // runs from rising.
        return {ui::onCommand(ID_RUN, &DerivedWindow::OnRun), ui::onCommand(ID_BLOCKED, &DerivedWindow::OnRun),
                ui::onUpdateCommandUI(ID_BLOCKED, &DerivedWindow::OnUpdateBlocked)};
    }
    static ui::MessageMapSection messageSection()
    {
        return {ui::onMessage(WM_SHARED, &DerivedWindow::OnSharedHere)};
    }
    static const ui::MessageMap& messageMap()
    {
        static const ui::MessageMap map(&RecordingWindow::messageMap(), {messageSection(), commandSection()});
        return map;
    }

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
};

TEST(WindowMessages, PostedAndSentFromWorkerArriveInOrderOnOwnThread)
{
    RecordingWindow window;
    HWND hwnd = window.CreateMessageWindow();
    constexpr WPARAM kCount = 2000;
    // Holds the replies to sequences 0, 3, 6 and so on, so entry i belongs to sequence 3i and must
    // be 6i: entry 2 is 12.
    std::vector<LRESULT> sendResults;
    std::atomic<bool> finished = false;

    std::thread worker([&] {
        for (WPARAM seq = 0; seq < kCount; ++seq) {
            if (seq % 3 == 0)
                sendResults.push_back(SendMessageW(hwnd, WM_SEQ, seq, 1));
            else
                EXPECT_TRUE(PostMessageW(hwnd, WM_SEQ, seq, 0));
        }
        finished = true;
    });
    // Both conditions are needed: the last sequence, 1999, is posted, so the worker can finish
    // while it is still queued.
    ASSERT_TRUE(testenv::pumpUntil([&] { return finished && window.arrivals.size() == kCount; }));
    worker.join();

    for (WPARAM seq = 0; seq < kCount; ++seq) {
        // A sent message may not overtake posts made before it: 3 has to follow 1 and 2.
        ASSERT_EQ(window.arrivals[seq].seq, seq);
        EXPECT_EQ(window.arrivals[seq].sent, seq % 3 == 0);
        EXPECT_EQ(window.arrivals[seq].thread, QThread::currentThread());
    }
    // Each send returned its own handler's result, so it waited for it.
    for (size_t i = 0; i < sendResults.size(); ++i)
        ASSERT_EQ(sendResults[i], static_cast<LRESULT>(i * 3 * 2));
}

TEST(WindowMessages, SendOnOwnThreadIsADirectCall)
{
    RecordingWindow window;
    HWND hwnd = window.CreateMessageWindow();
    // No event loop runs here: only a direct call can give the result.
    EXPECT_EQ(SendMessageW(hwnd, WM_SEQ, 21, 1), 42);
    ASSERT_EQ(window.arrivals.size(), 1u);
}

TEST(WindowMessages, DeadWindowFailsQuietly)
{
    HWND dead;
    bool handledAfterDeath = false;
    {
        RecordingWindow window;
        dead = window.CreateMessageWindow();
        EXPECT_TRUE(IsWindow(dead));
        // Queued but never delivered: the window dies first.
        EXPECT_TRUE(PostMessageW(dead, WM_SEQ, 7, 0));
        window.DestroyWindow();
        EXPECT_FALSE(IsWindow(dead));
        EXPECT_EQ(window.GetSafeHwnd(), nullptr);
        // Gives the queued message its chance to arrive while the window object still exists to
        // record it.
        QCoreApplication::processEvents();
        handledAfterDeath = !window.arrivals.empty();
    }
    EXPECT_FALSE(handledAfterDeath);
    EXPECT_FALSE(PostMessageW(dead, WM_SEQ, 1, 0));
    EXPECT_EQ(SendMessageW(dead, WM_SEQ, 1, 1), 0);
    EXPECT_FALSE(PostMessageW(nullptr, WM_SEQ, 1, 0));

    // Handles are never reused, so the dead one stays dead.
    RecordingWindow next;
    EXPECT_NE(next.CreateMessageWindow(), dead);
    EXPECT_FALSE(IsWindow(dead));
}

TEST(WindowMessages, SenderWaitingOnAWindowThatDiesGetsZero)
{
    // Held by pointer so that the filter can destroy the window in the middle of event delivery.
    auto window = std::make_unique<RecordingWindow>();
    HWND hwnd = window->CreateMessageWindow();
    // Learns which object and event type carry the window's posted messages, then destroys the
    // window as the worker's sent message (the other type) reaches it: the send is certainly
    // waiting, and its handler never runs.
    struct DestroyOnSentMessage : QObject {
        std::unique_ptr<RecordingWindow>* window = nullptr;
        QObject* port = nullptr;
        QEvent::Type posted = QEvent::None;
        bool destroyed = false;
        bool eventFilter(QObject* receiver, QEvent* e) override
        {
            if (e->type() < QEvent::User)
                return false;
            // The first custom event is taken to be the posted message, which is why the test
            // posts once and pumps before it starts the worker. Returning false lets that message
            // reach its handler.
            if (!port) {
                port = receiver;
                posted = e->type();
                return false;
            }
            // Lets through events for other objects, further posts, and whatever follows the
            // destruction.
            if (receiver != port || e->type() == posted || destroyed)
                return false;
            destroyed = true;
            window->reset();
            return true; // its receiver is gone
        }
    } filter;
    filter.window = &window;
    QCoreApplication::instance()->installEventFilter(&filter);
    EXPECT_TRUE(PostMessageW(hwnd, WM_SEQ, 1, 0));
    ASSERT_TRUE(testenv::pumpUntil([&] { return filter.port != nullptr; }));
    ASSERT_EQ(window->arrivals.size(), 1u);

    // Neither outcome gives -1: an abandoned send returns 0 and the handler would return 10.
    LRESULT result = -1;
    std::thread worker([&] { result = SendMessageW(hwnd, WM_SEQ, 5, 1); });
    // Kept in a variable rather than asserted, so that a timeout still reaches the cleanup and the
    // join below.
    const bool destroyed = testenv::pumpUntil([&] { return filter.destroyed; });
    QCoreApplication::instance()->removeEventFilter(&filter);
    window.reset(); // releases the worker whatever happened
    worker.join();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(result, 0);
}

TEST(WindowMessages, MessageMapChainsToTheBaseClassTable)
{
    DerivedWindow derived;
    RecordingWindow base;
    derived.CreateMessageWindow();
    base.CreateMessageWindow();

    EXPECT_EQ(derived.SendMessage(WM_SHARED), 2);  // overridden in the derived table
    EXPECT_EQ(base.SendMessage(WM_SHARED), 1);
    EXPECT_EQ(derived.SendMessage(WM_ONLY_BASE), 1); // found in the base table
    EXPECT_EQ(derived.SendMessage(WM_APP + 99, 1, 1), 0); // nobody: default handling
    // WM_SEQ is not in the derived table, so RecordingWindow's OnSeq answers with 4 * 2.
    EXPECT_EQ(derived.SendMessage(WM_SEQ, 4, 0), 8);
}

TEST(WindowMessages, CommandsRouteThroughTheMapAndHonourTheirUpdateHandler)
{
    DerivedWindow window;
    window.CreateMessageWindow();

    window.SendMessage(WM_COMMAND, ID_RUN);
    EXPECT_EQ(window.runs, 1);
    window.SendMessage(WM_COMMAND, ID_BLOCKED); // its update handler disables it
    EXPECT_EQ(window.runs, 1);
    // The command id sits in the low word of wParam. Being posted, the command runs only once
    // events are processed.
    window.PostMessage(WM_COMMAND, MAKEWPARAM(ID_RUN, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.runs, 2);

    struct Case {
        UINT id;
        BOOL enabled;
    };
    // ID_RUN has a command handler and no update handler, so it stays enabled; ID_BLOCKED is
    // disabled by its update handler; ID_NO_HANDLER is in no map, and the TRUE passed to DoUpdate
    // disables such ids.
    for (Case c : {Case{ID_RUN, TRUE}, Case{ID_BLOCKED, FALSE}, Case{ID_NO_HANDLER, FALSE}}) {
        CCmdUI state;
        state.m_nID = c.id;
        state.DoUpdate(&window, TRUE);
        EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id;
    }
    EXPECT_EQ(window.runs, 2); // asking whether a handler exists does not run it
}

TEST(WindowMessages, TimersTickUntilKilled)
{
    RecordingWindow window;
    HWND hwnd = window.CreateMessageWindow();
    // One timer is set through the member and one through the free function; both return the id
    // asked for, and both must repeat.
    EXPECT_EQ(window.SetTimer(1024, 10), 1024u);
    EXPECT_EQ(SetTimer(hwnd, 7, 15, nullptr), 7u);
    ASSERT_TRUE(testenv::pumpUntil([&] {
        return std::count(window.ticks.begin(), window.ticks.end(), 1024) >= 2 &&
               std::count(window.ticks.begin(), window.ticks.end(), 7) >= 2;
    }));
    EXPECT_TRUE(window.KillTimer(1024));
    EXPECT_FALSE(window.KillTimer(1024));
    EXPECT_TRUE(KillTimer(hwnd, 7));
    // Old ticks are dropped so that the check below sees just those after the kills.
    window.ticks.clear();
    // A later timer: the killed ones, due sooner, would tick before it does.
    EXPECT_EQ(window.SetTimer(9, 60), 9u);
    ASSERT_TRUE(testenv::pumpUntil([&] { return !window.ticks.empty(); }));
    EXPECT_TRUE(std::all_of(window.ticks.begin(), window.ticks.end(), [](UINT_PTR id) { return id == 9; }));
    EXPECT_TRUE(window.KillTimer(9));

    window.DestroyWindow();
    // A dead handle takes no timer, and 0 reports the failure.
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

} // namespace
