// The list as the user works with it after a batch: the "Output" column and its tips, and the
// right-click menu's Remove and Open Folder.

#include "e2e/batch_harness.h"
#include "app/list/file_entry.h"
#include "platform/shell/open_url.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <vector>

using namespace e2e;

namespace {

void writeNotes(const QString& file)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("plain words, no audio\n");
}

class ListEditingTest : public BatchTest {
protected:
    CConvertList& list() { return frame->m_wndView.m_list; }
    QAbstractItemView* view() { return qobject_cast<QAbstractItemView*>(list().widget()); }
    QPoint cellCentre(int row, int column) { return view()->visualRect(view()->model()->index(row, column)).center(); }

    // A right-click on row as the user's: the press selects it, the menu opens beside the pointer.
    QMenu* rightClick(int row)
    {
        const QPoint at = cellCentre(row, ColumnFilename);
        QTest::mousePress(view()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }
    // Two rows converted into MP3: a song (done) and a file with no audio (failed).
    void convertSongAndNotes()
    {
        writeNotes(path("notes.mp3"));
        addRow(copyOf("song.flac"));
        addRow(path("notes.mp3"));
        useSettings({.encoder = kLame, .deleteWav = 1});
        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());
        ASSERT_EQ(state(0), "done!");
        ASSERT_EQ(state(1), "failed");
    }
};

TEST_F(ListEditingTest, TheOutputColumnNamesWhatADoneRowWroteWithTheWholePathAsItsTip)
{
    convertSongAndNotes();
    const QString written = path("song.mp3");
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(list().GetItemText(0, ColumnOutput), "song.mp3");
    EXPECT_EQ(list().TipAt(0, ColumnOutput), written);
    EXPECT_EQ(frame->RowOutputFile(0), written);
    // A failed row wrote nothing: its cell is empty and shows the row's reason.
    EXPECT_EQ(list().GetItemText(1, ColumnOutput), "");
    EXPECT_EQ(frame->RowOutputFile(1), "");
    EXPECT_EQ(list().TipAt(1, ColumnOutput), frame->RowReason(1));

    // The pointer resting on the cell shows the path.
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(pumpUntil([&] { return view()->model()->rowCount() == 2 && view()->isVisible(); }));
    const QPoint at = cellCentre(0, ColumnOutput);
    QHelpEvent help(QEvent::ToolTip, at, view()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), written);
    QToolTip::hideText();
}

TEST_F(ListEditingTest, TheRightClickMenuOpensADoneRowsFolderAndRemovesTheSelectedRows)
{
    QDir().mkpath(path("Out"));
    writeNotes(path("notes.mp3"));
    addRow(path("notes.mp3"));
    addRow(copyOf("song.flac"));
    useSettings({.folderOpt = 1, .folder = path("Out"), .encoder = kLame, .deleteWav = 1});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    ASSERT_EQ(state(0), "failed");
    ASSERT_EQ(state(1), "done!");
    std::vector<QUrl> opened;
    shell::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(pumpUntil([&] { return view()->model()->rowCount() == 2 && view()->isVisible(); }));

    // The failed row: nothing to open, but it can go.
    QMenu* menu = rightClick(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(item(menu, "&Remove")->isEnabled());
    EXPECT_FALSE(item(menu, "Open &Folder")->isEnabled());
    EXPECT_EQ(list().GetNextItem(-1, LVNI_SELECTED), 0);
    item(menu, "&Remove")->trigger();
    menu->close();
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(list().GetItemText(0, ColumnFilename), "song.flac");

    // The done row moved up with its output: Open Folder goes where it was written.
    menu = rightClick(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(item(menu, "Open &Folder")->isEnabled());
    item(menu, "Open &Folder")->trigger();
    menu->close();
    shell::setUrlOpener({});
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(path("Out"))});
    EXPECT_TRUE(QFile::exists(path("Out/song.mp3")));
}

// The menu's Remove is Edit > Remove: during a batch it leaves the row being converted alone.
TEST_F(ListEditingTest, TheMenusRemoveLeavesTheRowBeingConverted)
{
    addRow(copyOf("long.mp3"));
    useSettings({.encoder = kLame});
    list().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(frame->batch().IsRunning());
    QMenu* menu = rightClick(0);
    ASSERT_NE(menu, nullptr);
    item(menu, "&Remove")->trigger();
    menu->close();
    EXPECT_EQ(rowCount(), 1);
    command(ID_STOP_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
}

} // namespace
