// Several files at once in the real main window, and a list that changes while a batch runs: Stop
// with rows in progress, rows removed mid-batch, the overall progress across every row's stages.

#include "app/list/file_entry.h"
#include "e2e/batch_harness.h"
#include "engine/batch/batch_test_access.h"

#include <QDir>
#include <QRegularExpression>

using namespace e2e;

namespace {

// The files a folder holds, staged ones (".name.part") included.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Reads the overall percentage from the title ("41 % — Wavory") and the file count from the batch
// pane ("File 3 of 12 · ...") at each of the batch's steps.
class ProgressWatch final : public BatchListener {
public:
    explicit ProgressWatch(TestFrame* frame) : m_frame(frame) { }
    void rowStarted(int) override { look(); }
    void rowProgressed(int, const RowProgress&) override { look(); }
    void rowEnded(const RowEnd&) override { look(); }

    std::vector<int> percents;
    std::vector<int> fileCounts;

private:
    void look()
    {
        static const QRegularExpression percent(QStringLiteral("^(\\d+) % "));
        static const QRegularExpression files(QStringLiteral("^File \\d+ of (\\d+)"));
        if (const auto m = percent.match(m_frame->GetWindowText()); m.hasMatch())
            percents.push_back(m.captured(1).toInt());
        if (const auto m = files.match(m_frame->m_wndStatusBar.GetPaneText(1)); m.hasMatch())
            fileCounts.push_back(m.captured(1).toInt());
    }
    TestFrame* m_frame;
};

} // namespace

// Two at once, stopped as the short row hands over to its encode while the long one decodes: the
// encoding row completes truthfully ("done!", its WAV deleted by the rule), the decoding one reads
// "cancel" and leaves nothing, every row not started reads "cancel" and is never converted. Stop
// Convert and Begin Convert stay disabled while only the stopped batch's worker finishes, and the
// progress counts only the rows still finishing.
TEST_F(BatchTest, StopWithTwoRowsInProgressEndsEachTruthfully)
{
    frame->showBatchAsAWhole();
    ProgressWatch watch(frame);
    frame->batch().AddListener(&watch);
    addRow(copyOf("song.flac"));
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.m4a", "third.m4a"));
    addRow(copyOf("clip.mp4"));
    useSettings({.encoder = kAlpha, .deleteWav = 1, .filesAtOnce = 2});
    QString longStateAtStop;
    bool stopped = false;
    bool stopEnabledWhileFinishing = true;
    bool beginEnabledWhileFinishing = true;
    bool workerRan = false;
    std::size_t countsBeforeStop = 0;
    frame->afterMessage = [&](UINT msg) {
        if (stopped || msg != WM_DECODE_EVENT || state(0) != "encoding ...")
            return;
        stopped = true;
        longStateAtStop = state(1);
        countsBeforeStop = watch.fileCounts.size();
        command(ID_STOP_CONVERT);
        // The worker's first progress waits for this thread: it cannot have ended yet.
        workerRan = BatchTestAccess::workerRunning(frame->batch());
        stopEnabledWhileFinishing = enabled(ID_STOP_CONVERT);
        beginEnabledWhileFinishing = enabled(ID_BEGIN_CONVERT);
    };

    command(ID_BEGIN_CONVERT);
    // Both engines took a row at once, in list order.
    EXPECT_EQ(state(0), "running ...");
    EXPECT_EQ(state(1), "running ...");
    EXPECT_EQ(state(2), "convert");
    ASSERT_TRUE(pumpUntil([&] { return stopped; }));
    ASSERT_TRUE(waitForBatchEnd());
    frame->batch().RemoveListener(&watch);

    EXPECT_TRUE(workerRan);
    EXPECT_FALSE(stopEnabledWhileFinishing);
    EXPECT_FALSE(beginEnabledWhileFinishing);
    EXPECT_EQ(state(0), "done!");
    EXPECT_TRUE(QFile::exists(path("song.alpha")));
    EXPECT_FALSE(QFile::exists(path("song.wav")));
    EXPECT_EQ(state(2), "cancel");
    EXPECT_EQ(state(3), "cancel");
    if (longStateAtStop.endsWith("KB copied") || longStateAtStop == "running ...") {
        EXPECT_EQ(state(1), "cancel");
        EXPECT_FALSE(QFile::exists(path("long.alpha")));
    } else {
        // Its decode had ended too: its encode completes as the other's does.
        EXPECT_EQ(state(1), "done!") << longStateAtStop.toStdString();
    }
    // Nothing of the rows not started, nothing half-written.
    const QStringList expected =
        state(1) == "done!" ? QStringList{"clip.mp4", "long.alpha", "long.mp3", "song.alpha", "song.flac", "third.m4a"}
                            : QStringList{"clip.mp4", "long.mp3", "song.alpha", "song.flac", "third.m4a"};
    EXPECT_EQ(filesIn(m_dir), expected);
    // After the stop the pane counts the rows still finishing and those ended, not the cancelled.
    ASSERT_GT(watch.fileCounts.size(), countsBeforeStop);
    EXPECT_EQ(watch.fileCounts.front(), 4);
    EXPECT_LE(watch.fileCounts.back(), 2);
}

// The overall percentage never goes back, across each row's hand-over from decoding to encoding,
// one file at a time and two at once.
TEST_F(BatchTest, OverallProgressNeverGoesBack)
{
    frame->showBatchAsAWhole();
    for (const unsigned atOnce : {1u, 2u}) {
        SCOPED_TRACE(atOnce);
        frame->m_wndView.m_list.DeleteAllItems();
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
        ProgressWatch watch(frame);
        frame->batch().AddListener(&watch);
        addRow(copyOf("long.mp3"));
        addRow(copyOf("song.flac"));
        addRow(copyOf("song.m4a", "other.m4a"));
        useSettings({.encoder = kLame, .filesAtOnce = atOnce});
        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());
        frame->batch().RemoveListener(&watch);
        EXPECT_EQ(state(0), "done!");
        EXPECT_EQ(state(2), "done!");
        ASSERT_GT(watch.percents.size(), 3u);
        for (std::size_t i = 1; i < watch.percents.size(); ++i)
            ASSERT_GE(watch.percents[i], watch.percents[i - 1]) << "step " << i;
    }
}

// Delete during a batch: the row in progress stays (and its news still lands on it after the rows
// before it went), the other selected rows go and are never converted; Clear Finished then takes
// the done!/skip rows only.
TEST_F(BatchTest, RowsRemovedDuringABatchAreNeverConverted)
{
    CConvertList& list = frame->m_wndView.m_list;
    addRow(copyOf("song.flac"));
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.m4a", "other.m4a"));
    addRow(copyOf("clip.mp4"));
    addRow(copyOf("song.mp3", "left.mp3"));
    setState(0, "done!");
    setState(4, "don't convert");

    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(1), "running ...");
    for (int row : {0, 1, 2})
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(enabled(ID_REMOVE_ROWS));
    command(ID_REMOVE_ROWS);
    ASSERT_EQ(rowCount(), 3);
    EXPECT_EQ(list.GetItemText(0, ColumnFilename), "long.mp3");
    EXPECT_EQ(list.GetItemText(1, ColumnFilename), "clip.mp4");
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(state(2), "don't convert");
    EXPECT_TRUE(QFile::exists(path("long.wav")));
    EXPECT_TRUE(QFile::exists(path("clip.wav")));
    EXPECT_FALSE(QFile::exists(path("other.wav")));
    EXPECT_FALSE(QFile::exists(path("song.wav")));

    command(ID_CLEAR_FINISHED);
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(list.GetItemText(0, ColumnFilename), "left.mp3");
}

// Rows that end the moment they start (here: files gone since they were added) are handed out a
// few at a time between turns of the event loop, so a long list of them never holds the window;
// every row still ends, and a Stop among them cancels the rest.
TEST_F(BatchTest, RowsThatEndAtOnceLeaveTheWindowResponsive)
{
    constexpr int kRows = 300;
    for (int i = 0; i < kRows; ++i)
        addRow(path(QStringLiteral("gone %1.flac").arg(i)));
    command(ID_BEGIN_CONVERT);
    // Begin Convert has returned with work left for later turns.
    EXPECT_TRUE(frame->batch().IsRunning());
    EXPECT_EQ(state(kRows - 1), "convert");
    ASSERT_TRUE(waitForBatchEnd());
    for (int row = 0; row < kRows; ++row)
        ASSERT_EQ(state(row), "failed") << row;

    for (int row = 0; row < kRows; ++row)
        setState(row, QStringLiteral("convert"));
    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(kRows - 1), "convert");
    command(ID_STOP_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(state(kRows - 1), "cancel");
    for (int row = 0; row < kRows; ++row)
        ASSERT_TRUE(state(row) == "failed" || state(row) == "cancel") << row << " " << state(row).toStdString();
}
