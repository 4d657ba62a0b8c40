// WM_DECODE_EVENT and WM_DECODE_PROGRESS at a real window on the GUI thread, handled the way the
// main frame handles them.

#include "decode/decode_graph.h"
#include "platform/com/activation.h"
#include "platform/media/media_fixtures.h"
#include "platform/ui/messagewindow.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Decodes two generated files in turn through one DecodeGraph and checks the messages it sends to
// a window. The test builds and runs the graph, then turns the event loop; the window's handler
// adds up progress and, at a completion or abort, stops and clears the graph and sets the flag the
// loop waits for. That clearing comes before the second file's Build on the same graph.
std::u16string wide(const std::filesystem::path& path)
{
    // Each byte becomes one UTF-16 unit, so the path has to be plain ASCII.
    const std::string narrow = path.string();
    return std::u16string(narrow.begin(), narrow.end());
}

class FrameLikeWindow final : public ui::MessageWindow {
public:
    explicit FrameLikeWindow(DecodeGraph& graph) : m_graph(graph) { }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        if (msg == WM_DECODE_PROGRESS) {
            ++progressMessages;
            // Each message carries an increment, not a running total; read as unsigned 32 bits, a
            // large one is not added as a negative number.
            bytes += static_cast<std::uint32_t>(lParam);
        } else if (msg == WM_DECODE_EVENT) {
            ++eventMessages;
            EXPECT_EQ(lParam, 0);
            LONG code = 0;
            // Takes at most one event per message; one that is neither completion nor abort is
            // dropped and the wait goes on.
            if (m_graph.TakeEvent(&code) == S_OK && (code == EC_COMPLETE || isAbortEvent(code))) {
                finalCode = code;
                m_graph.Stop();
                m_graph.Clear();
                done = true;
            }
        }
        return 0;
    }

    DecodeGraph& m_graph;
    int progressMessages = 0;
    int eventMessages = 0;
    std::uint64_t bytes = 0;
    LONG finalCode = 0;
    bool done = false;
};

TEST(DecodeMessages, ArriveAtTheWindowOnTheGuiThreadForTwoFilesInARow)
{
    fixtures::registerMediaLibraries();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const auto dir = testenv::makeTempDir("messages");
    fixtures::linkShared("-f lavfi -i sine=duration=20 -ac 2 -c:a flac", dir / "a.flac");
    fixtures::linkShared("-f lavfi -i sine=frequency=200:duration=5 -c:a libmp3lame", dir / "b.mp3");
    {
        // The inner scope destroys the graph before CoUninitialize ends COM on this thread.
        DecodeGraph graph;
        ASSERT_EQ(graph.CreationStatus(), S_OK);
        for (const char* name : {"a.flac", "b.mp3"}) {
            SCOPED_TRACE(name);
            // A new window for each file starts the counts and the done flag afresh.
            FrameLikeWindow window(graph);
            ASSERT_TRUE(window.CreateMessageWindow());
            // The suffix is appended, giving a.flac.wav, so the source is never overwritten.
            const auto wav = dir / (std::string(name) + ".wav");
            ASSERT_EQ(graph.Build(wide(dir / name), wide(wav), window), S_OK);
            ASSERT_EQ(graph.Run(window), S_OK);
            // A wall-clock deadline: processEvents returns at once when nothing is queued, so a
            // count of turns says nothing about time on a loaded machine.
            QElapsedTimer clock;
            clock.start();
            while (!window.done && clock.elapsed() < 120'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(2);
            }
            ASSERT_TRUE(window.done);
            EXPECT_EQ(window.finalCode, EC_COMPLETE);
            EXPECT_GE(window.eventMessages, 1);
            EXPECT_GE(window.progressMessages, 1);
            // Progress still queued behind the completion comes in too; then the counts add up.
            clock.restart();
            // The sum must reach the size of the whole WAV file, header included.
            while (window.bytes != std::filesystem::file_size(wav) && clock.elapsed() < 10'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(2);
            }
            EXPECT_EQ(window.bytes, std::filesystem::file_size(wav));
        }
    }
    CoUninitialize();
}

} // namespace
