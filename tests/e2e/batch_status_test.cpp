// The batch as a whole in the real main window: its progress in the status bar's batch pane and
// the title while it runs, its summary there once it has ended (kept until the next batch), and a
// desktop notification of it when the window is not the active one.

#include "e2e/batch_harness.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

using namespace e2e;

namespace {

QString pane(TestFrame* frame)
{
    return frame->m_wndStatusBar.GetPaneText(1);
}

bool matches(const QString& text, const char* pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch();
}

} // namespace

class BatchStatusTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        frame->showBatchAsAWhole();
    }
};

TEST_F(BatchStatusTest, ProgressWhileItRunsThenTheSummaryAndANotificationWhenInactive)
{
    addRow(copyOf("song.mp3"));
    addRow(path("missing.mp3")); // fails: no such file
    addRow(copyOf("song.wav"));  // skipped: a WAV in its own place with no encoder
    ASSERT_FALSE(frame->widget()->isActiveWindow());

    command(ID_BEGIN_CONVERT);
    EXPECT_TRUE(pane(frame).startsWith(QStringLiteral("File 1 of 3 \u00b7 "))) << pane(frame).toStdString();
    EXPECT_TRUE(matches(frame->GetWindowText(), "^\\d+ % \u2014 Wavory$")) << frame->GetWindowText().toStdString();
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_TRUE(matches(pane(frame), "^1 converted, 1 failed, 1 skipped in 0:\\d\\d$")) << pane(frame).toStdString();
    EXPECT_EQ(frame->GetWindowText(), "Wavory");
    EXPECT_EQ(frame->notified, QStringList{pane(frame)});

    // The summary stays while the window is used, until the next batch.
    command(ID_SELECT_ALL);
    EXPECT_TRUE(pane(frame).startsWith("1 converted")) << pane(frame).toStdString();
}

TEST_F(BatchStatusTest, NoNotificationWhileTheWindowIsActive)
{
    frame->ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(frame->widget()->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->widget()->window()));
    addRow(copyOf("song.mp3"));

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_TRUE(matches(pane(frame), "^1 converted in 0:\\d\\d$")) << pane(frame).toStdString();
    EXPECT_TRUE(frame->notified.isEmpty());
}

// With an encoder the time left shows once the encode has measured itself, within the first file;
// a stop lets the file being encoded finish, and the summary counts the rows cancelled.
TEST_F(BatchStatusTest, TimeLeftDuringTheEncodeAndTheSummaryOfAStoppedBatch)
{
    useSettings({.encoder = kLame});
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.mp3"));

    command(ID_BEGIN_CONVERT);
    EXPECT_FALSE(pane(frame).contains("left")); // nothing measured yet
    ASSERT_TRUE(pumpUntil([this] { return pane(frame).contains(" left"); }));
    EXPECT_TRUE(matches(pane(frame), "^File 1 of 2 \u00b7 \\d+ % \u00b7 \\d+:\\d\\d left$")) << pane(frame).toStdString();

    command(ID_STOP_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "cancel");
    EXPECT_TRUE(matches(pane(frame), "^1 converted, 1 cancelled in \\d+:\\d\\d$")) << pane(frame).toStdString();
    EXPECT_EQ(frame->notified, QStringList{pane(frame)});
    EXPECT_EQ(frame->GetWindowText(), "Wavory");
}
