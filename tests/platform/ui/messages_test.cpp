/*
 * Exercises message delivery, handler lookup, commands and timers on windows that record what
 * reaches them. Each window class has a static message map linked to its base class's map, so a
 * lookup starts in the most derived table and falls back along the chain. Posted messages, timer
 * ticks and sends from another thread are handled while the owning thread turns its event loop,
 * whereas a send on the owning thread calls the handler directly. A window has to be given its
 * handle by CreateMessageWindow before messages can be addressed to it.
 */
#include "platform/ui/messagewindow.h"
#include "support/event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Offsets from WM_APP keep the test's own messages apart from system ones such as WM_TIMER and
// WM_COMMAND, which pass through the same maps.
constexpr UINT WM_SEQ = WM_APP + 1;
constexpr UINT WM_ONLY_BASE = WM_APP + 2;
constexpr UINT WM_SHARED = WM_APP + 3;
constexpr UINT ID_RUN = 40001;
constexpr UINT ID_BLOCKED = 40002;
// No command section lists this id, so looking it up finds no handler.
constexpr UINT ID_NO_HANDLER = 40003;

// Records what arrives and on which thread.
class RecordingWindow : public ui::MessageWindow {
public:
    struct Arrival {
        WPARAM seq;
        // This is a mark set by the caller through lParam, not something the window detects: the
        // ordering test passes 1 with a send and 0 with a post.
        bool sent;
        QThread* thread;
    };
    std::vector<Arrival> arrivals;
    std::vector<UINT_PTR> ticks;
    int runs = 0;

    LRESULT OnSeq(WPARAM wParam, LPARAM lParam)
    {
        arrivals.push_back({wParam, lParam != 0, QThread::currentThread()});
        // Doubling ties the result to the message, so a sender can tell its own reply from another
        // one: 21 gives 42.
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
        // The map is built on the first call, and asking for the base map in the arguments ensures
        // that the base map is constructed before this one links to it.
        static const ui::MessageMap map(&ui::MessageWindow::messageMap(), {
            ui::onMessage(WM_SEQ, &RecordingWindow::OnSeq),
            ui::onMessage(WM_TIMER, &RecordingWindow::OnTimer),
            ui::onMessage(WM_ONLY_BASE, &RecordingWindow::OnShared),
            ui::onMessage(WM_SHARED, &RecordingWindow::OnShared),
        });
        return map;
    }

protected:
    // Dispatch gets its starting table through this virtual method; without an override, a derived
    // class's own entries would not be found.
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
};

// A derived class overrides one entry and adds commands from two sections.
class DerivedWindow : public RecordingWindow {
public:
    LRESULT OnSharedHere(WPARAM, LPARAM) { return 2; }

    static ui::MessageMapSection commandSection()
    {
        // ID_BLOCKED shares OnRun with ID_RUN, so a run count that stays the same shows that the
        // update handler held the command back.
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
    std::vector<LRESULT> sendResults;
    std::atomic<bool> finished = false;

    std::thread worker([&] {
        for (WPARAM seq = 0; seq < kCount; ++seq) {
            // Mixing both kinds shows that a send does not overtake earlier posts: 3 is sent after
            // 1 and 2 were posted and must still arrive behind them.
            if (seq % 3 == 0)
                sendResults.push_back(SendMessageW(hwnd, WM_SEQ, seq, 1));
            else
                EXPECT_TRUE(PostMessageW(hwnd, WM_SEQ, seq, 0));
        }
        finished = true;
    });
    // Both conditions are needed: the last message, 1999, is posted, so the worker can finish
    // while it is still queued.
    ASSERT_TRUE(testenv::pumpUntil([&] { return finished && window.arrivals.size() == kCount; }));
    worker.join();

    for (WPARAM seq = 0; seq < kCount; ++seq) {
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
        // Turning the loop gives the queued message its chance to arrive, so an empty record means
        // that it was dropped with the window.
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
    auto window = std::make_unique<RecordingWindow>();
    HWND hwnd = window->CreateMessageWindow();
    std::atomic<bool> started = false;
    // Starting at -1 makes the final 0 prove that the send returned and stored its result.
    LRESULT result = -1;
    std::thread worker([&] {
        started = true;
        result = SendMessageW(hwnd, WM_SEQ, 5, 1);
    });
    while (!started)
        std::this_thread::yield();
    // The flag is set just before the send, so this pause gives the worker time to start waiting.
    // Should it be slower, it sends to a dead window, which returns 0 as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window.reset(); // without turning the event loop: the message is never handled
    worker.join();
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
    // The command id is in the low word and the high word is 0; being posted, the command runs
    // during processEvents and not here.
    window.PostMessage(WM_COMMAND, MAKEWPARAM(ID_RUN, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.runs, 2);

    struct Case {
        UINT id;
        BOOL enabled;
    };
    for (Case c : {Case{ID_RUN, TRUE}, Case{ID_BLOCKED, FALSE}, Case{ID_NO_HANDLER, FALSE}}) {
        CCmdUI state;
        state.m_nID = c.id;
        // TRUE asks for the item to be disabled when no handler exists. ID_RUN has a command
        // handler but no update handler and stays enabled, while ID_NO_HANDLER has neither.
        state.DoUpdate(&window, TRUE);
        EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id;
    }
    EXPECT_EQ(window.runs, 2); // asking whether a handler exists does not run it
}

TEST(WindowMessages, TimersTickUntilKilled)
{
    RecordingWindow window;
    HWND hwnd = window.CreateMessageWindow();
    EXPECT_EQ(window.SetTimer(1024, 10), 1024u);
    EXPECT_EQ(SetTimer(hwnd, 7, 15, nullptr), 7u);
    // Both timers report to the same OnTimer and are told apart by id; waiting for two ticks of
    // each shows that they repeat.
    ASSERT_TRUE(testenv::pumpUntil([&] {
        return std::count(window.ticks.begin(), window.ticks.end(), 1024) >= 2 &&
               std::count(window.ticks.begin(), window.ticks.end(), 7) >= 2;
    }));
    EXPECT_TRUE(window.KillTimer(1024));
    EXPECT_FALSE(window.KillTimer(1024));
    EXPECT_TRUE(KillTimer(hwnd, 7));
    // Ticks recorded before the timers were killed must go, or they would count as late ones.
    window.ticks.clear();
    QElapsedTimer clock;
    clock.start();
    // The wait is several times both intervals: a surviving 10 ms timer would have had time for
    // about six ticks, the 15 ms one for four.
    while (clock.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(window.ticks.empty());

    window.DestroyWindow();
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

} // namespace
