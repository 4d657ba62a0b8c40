// Walking the list, stopping, failing and closing: the batch's control on the real frame.

#include "app/list/file_entry.h"
#include "engine/batch/batch_test_access.h"
#include "e2e/batch_harness.h"
#include "platform/com/comptr.h"
#include "platform/media/graph.h"
#include "platform/media/media_errors.h"
#include "platform/media/media_fixtures.h"
#include "platform/ui/messagebox.h"
#include "support/event_pump.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStatusBar>

using namespace e2e;

namespace {

QByteArray alphaOutput(const QByteArray& samples) { return QByteArray("44100 16 2\n") + samples; }

QByteArray ffmpegSamples(const QString& source)
{
    const auto pcm = fixtures::ffmpegPcm(source.toStdString(), "s16le");
    return QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size()));
}

} // namespace

TEST_F(BatchTest, AnEmptyListEndsAtOnce)
{
    command(ID_BEGIN_CONVERT);
    EXPECT_FALSE(frame->batch().IsConverting());
    EXPECT_FALSE(enabled(ID_STOP_CONVERT));
    EXPECT_TRUE(enabled(ID_BEGIN_CONVERT));
}

TEST_F(BatchTest, TenThousandFinishedRowsArePassedOverInOneCall)
{
    CConvertList& list = frame->m_wndView.m_list;
    for (int i = 0; i < 10000; ++i) {
        list.InsertItem(LVIF_TEXT, i, QStringLiteral("f%1.mp3").arg(i), 0, 0, 0, 0);
        list.SetItemText(i, ColumnStats, QStringLiteral("done!"));
        list.SetItemText(i, ColumnFolder, m_dir + "/");
    }
    command(ID_BEGIN_CONVERT);
    EXPECT_FALSE(frame->batch().IsConverting());
    EXPECT_FALSE(frame->batch().IsRunning());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(9999), "done!");
    EXPECT_TRUE(QDir(m_dir).isEmpty());
}

TEST_F(BatchTest, RowsNotToConvertKeepTheirText)
{
    addRow(copyOf("song.flac"));
    addRow(copyOf("song.m4a"));
    addRow(copyOf("clip.mp4"));
    setState(1, "don't convert");

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "don't convert");
    EXPECT_EQ(state(2), "done!");
    EXPECT_TRUE(QFile::exists(path("song.wav")));
    EXPECT_TRUE(QFile::exists(path("clip.wav")));
    EXPECT_FALSE(QFile::exists(path("song (2).wav")));
}

// A source that cannot be decoded fails and the next row starts within the same call; nothing of
// the failed row is left behind.
TEST_F(BatchTest, AFailingSourceIsFollowedByTheNextInTheSameCall)
{
    QFile text(path("notes.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are notes, not audio.\n").repeated(200));
    text.close();
    addRow(path("notes.mp3"));
    addRow(path("missing.flac"));
    addRow(copyOf("song.flac"));

    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(state(1), "failed");
    EXPECT_EQ(state(2), "running ...");
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(2), "done!");
    EXPECT_FALSE(QFile::exists(path("notes.wav")));
    EXPECT_FALSE(QFile::exists(path("missing.wav")));
}

// Stop during a decode: the partial WAV goes, the row in progress and the rows still to convert
// read "cancel" (rows left out or finished keep their text), and Begin Convert resumes there.
TEST_F(BatchTest, StopDuringADecodeAndResume)
{
    addRow(copyOf("song.flac"));
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.m4a", "other.m4a"));
    addRow(copyOf("clip.mp4"));
    addRow(copyOf("song.mp3", "left.mp3"));
    setState(0, "done!");
    setState(3, "don't convert");

    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(1), "running ...");
    // Until it is whole the WAV has a name that says it is unfinished.
    const QString staged = BatchTestAccess::wavPathOf(frame->batch(), 1);
    ASSERT_TRUE(QFile::exists(staged));
    EXPECT_TRUE(staged.endsWith(".part")) << staged.toStdString();
    EXPECT_FALSE(QFile::exists(path("long.wav")));
    command(ID_STOP_CONVERT);

    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_FALSE(QFile::exists(path("long.wav")));
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "cancel");
    EXPECT_EQ(state(2), "cancel");
    EXPECT_EQ(state(3), "don't convert");
    EXPECT_EQ(state(4), "cancel");
    EXPECT_FALSE(frame->batch().IsConverting());
    EXPECT_TRUE(enabled(ID_BEGIN_CONVERT));
    // Messages the stopped decode had posted (all of them: its threads have ended) change nothing.
    ASSERT_TRUE(testenv::deliverPostedEvents());
    EXPECT_EQ(state(1), "cancel");

    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(1), "running ...");
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(state(2), "done!");
    EXPECT_EQ(state(3), "don't convert");
    EXPECT_EQ(state(4), "done!");
    EXPECT_EQ(wavSamples(path("long.wav")), ffmpegSamples(path("long.mp3")));
    EXPECT_FALSE(QFile::exists(path("clip.wav")));
    EXPECT_FALSE(QFile::exists(path("song.wav")));
}

// Stop during an encode: the worker completes its file and its row ends as if the batch had not
// been stopped ("done!" and the delete rule); until then the status bar says so and Begin Convert
// stays disabled. Resuming converts the rows still to do and never the same file a second time.
TEST_F(BatchTest, StopDuringAnEncodeEndsTheRowTruthfullyAndResumeMakesNoSecondCopy)
{
    addRow(copyOf("song.flac"));
    addRow(copyOf("song.m4a", "next.m4a"));
    useSettings({.encoder = kAlpha, .deleteWav = 1});
    bool stoppedWhileEncoding = false;
    bool beginRefused = false;
    bool workerStillRunning = false;
    QString statusWhileFinishing;
    // Right as the decode completes and the encode starts, before the event loop turns again: the
    // worker cannot be done, as its first progress waits for this thread.
    frame->afterMessage = [&](UINT msg) {
        if (msg != WM_DECODE_EVENT || stoppedWhileEncoding || state(0) != "encoding ...")
            return;
        stoppedWhileEncoding = true;
        command(ID_STOP_CONVERT);
        workerStillRunning = BatchTestAccess::workerRunning(frame->batch());
        statusWhileFinishing = frame->m_wndStatusBar.statusBar()->currentMessage();
        EXPECT_FALSE(enabled(ID_BEGIN_CONVERT));
        command(ID_BEGIN_CONVERT);
        beginRefused = state(0).startsWith("encoding") && state(1) == "cancel" && !frame->batch().IsConverting();
    };

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(pumpUntil([&] { return stoppedWhileEncoding; }));
    EXPECT_TRUE(beginRefused);
    // Checked in the handler: once the loop turns again the worker may finish at any moment.
    EXPECT_TRUE(workerStillRunning);
    EXPECT_EQ(statusWhileFinishing, "Finishing the file being encoded ...");
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "cancel");
    EXPECT_TRUE(frame->m_wndStatusBar.statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(contents(path("song.alpha")), alphaOutput(ffmpegSamples(path("song.flac"))));
    EXPECT_FALSE(QFile::exists(path("song.wav"))); // the delete rule of a done row
    EXPECT_TRUE(enabled(ID_BEGIN_CONVERT));

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files, QDir::Name),
              (QStringList{"next.alpha", "next.m4a", "song.alpha", "song.flac"}));
}

// While only a stopped batch's encode worker finishes, Stop Convert reads disabled wherever the user
// looks (the menu, the toolbar) at every message until the worker has ended; there is nothing left
// to stop.
TEST_F(BatchTest, StopConvertStaysDisabledWhileAStoppedBatchsWorkerFinishes)
{
    frame->ShowWindow(SW_SHOW);
    addRow(copyOf("long.mp3"));
    useSettings({.encoder = kAlpha});
    auto stopShownEnabled = [&] {
        emit frame->findMenu("&File")->aboutToShow();
        return enabled(ID_STOP_CONVERT) || frame->findCommandAction(ID_STOP_CONVERT)->isEnabled()
               || frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_STOP_CONVERT);
    };
    bool stopped = false;
    int messagesWhileFinishing = 0;
    bool stopShownWhileFinishing = false;
    frame->afterMessage = [&](UINT msg) {
        if (!stopped) {
            // As the encode starts: its worker cannot be done before this thread has turned again.
            if (msg != WM_DECODE_EVENT || state(0) != "encoding ...")
                return;
            stopped = true;
            command(ID_STOP_CONVERT);
            frame->OnIdleUpdateCmdUI(); // the toolbar as the next idle moment leaves it
        }
        if (BatchTestAccess::workerRunning(frame->batch())) {
            ++messagesWhileFinishing;
            stopShownWhileFinishing |= stopShownEnabled();
        }
    };

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(stopShownEnabled());
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_TRUE(stopped);
    EXPECT_GT(messagesWhileFinishing, 1); // the stop, and the worker's progress after it
    EXPECT_FALSE(stopShownWhileFinishing);
    EXPECT_EQ(state(0), "done!");
    EXPECT_FALSE(stopShownEnabled());
}

// Stop while a WAV source is being encoded from itself: the row ends "done!" and the user's file
// stays untouched whatever the delete rule says.
TEST_F(BatchTest, StopWhileEncodingAWavSourceKeepsTheSource)
{
    const QString source = copyOf("song.wav");
    const QByteArray original = contents(source);
    useSettings({.encoder = kAlpha, .deleteWav = 1});
    addRow(source);

    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "encoding ...");
    command(ID_STOP_CONVERT);
    EXPECT_NE(state(0), "cancel");
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(contents(source), original);
    EXPECT_EQ(contents(path("song.alpha")), alphaOutput(wavSamples(source)));
}

// A decode that aborts, and a completed WAV that cannot be opened, end their rows as "failed"; the
// batch goes on with the next row.
TEST_F(BatchTest, DecodeFailuresEndTheRowAsFailed)
{
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.flac"));
    addRow(copyOf("song.m4a", "gone.m4a"));
    addRow(copyOf("clip.mp4"));
    useSettings({.encoder = kAlpha});

    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    auto sink = com::ComPtr<IGraphBuilder>(BatchTestAccess::graphOf(frame->batch(), 0)->graph()).as<IMediaEventSink>();
    ASSERT_TRUE(sink);
    sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    sink.reset();
    // The WAV of gone.m4a disappears before its completion is handled.
    frame->beforeMessage = [this](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_DECODE_EVENT && !BatchTestAccess::wavPathOf(frame->batch(), 2).isEmpty())
            QFile::remove(BatchTestAccess::wavPathOf(frame->batch(), 2));
    };
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "failed");
    EXPECT_FALSE(QFile::exists(path("long.wav")));
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(state(2), "failed");
    EXPECT_FALSE(QFile::exists(path("gone.alpha")));
    EXPECT_EQ(state(3), "done!");
}

// Closing while work runs asks first; "No" leaves the batch running and the window open.
TEST_F(BatchTest, CloseDuringABatchAsksAndNoKeepsItRunning)
{
    addRow(copyOf("song.flac"));
    std::vector<std::u16string> asked;
    const ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        asked.push_back(box.text);
        return IDNO;
    });
    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    frame->SendMessage(WM_CLOSE);
    ui::setMessageBoxSink(previous);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"A conversion is running. Stop it and quit?"});
    EXPECT_TRUE(IsWindow(handle));
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");

    // Nothing runs any more: the window closes without a question.
    asked.clear();
    ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        asked.push_back(box.text);
        return IDNO;
    });
    frame->SendMessage(WM_CLOSE);
    ui::setMessageBoxSink(previous);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(IsWindow(handle));
}

// Closing during a decode: the decode stops, its partial WAV goes, the window closes.
TEST_F(BatchTest, CloseDuringADecode)
{
    addRow(copyOf("long.mp3"));
    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    frame->PostMessage(WM_CLOSE);
    ASSERT_TRUE(pumpUntil([this] { return !IsWindow(handle); }, 10000));
    EXPECT_FALSE(QFile::exists(path("long.wav")));
    EXPECT_TRUE(QFile::exists(path("long.mp3")));
}

// Closing during an encode (answered yes): the worker stops at its next block and removes its
// partial output, and the delete rule removes the batch's WAV of the abandoned row; the event loop
// turns until the worker has ended, and only then does the window close. Without the delete rule
// the complete WAV stays.
TEST_F(BatchTest, CloseDuringAnEncodeWaitsForTheWorkerWithoutBlocking)
{
    for (const unsigned deleteWav : {1u, 0u}) {
        SCOPED_TRACE(deleteWav);
        if (!IsWindow(handle)) {
            frame = new TestFrame;
            ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
            handle = frame->GetSafeHwnd();
            QFile::remove(path("long.mp3"));
        }
        addRow(copyOf("long.mp3"));
        useSettings({.encoder = kAlpha, .deleteWav = deleteWav});
        bool closing = false;
        bool openWhenWorkerEnded = false;
        frame->afterMessage = [&](UINT msg) {
            if (msg == WM_DECODE_EVENT && !closing && state(0) == "encoding ...") {
                closing = true;
                frame->PostMessage(WM_CLOSE);
            }
        };
        frame->beforeMessage = [&](UINT msg, WPARAM, LPARAM) {
            if (msg == WM_ENCODE_DONE)
                openWhenWorkerEnded = IsWindow(handle);
        };

        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(pumpUntil([this] { return !IsWindow(handle); }));

        EXPECT_TRUE(closing);
        EXPECT_TRUE(openWhenWorkerEnded);
        EXPECT_FALSE(QFile::exists(path("long.alpha")));
        if (deleteWav)
            EXPECT_FALSE(QFile::exists(path("long.wav")));
        else
            EXPECT_EQ(wavSamples(path("long.wav")), ffmpegSamples(path("long.mp3")));
        QFile::remove(path("long.wav"));
    }
}
