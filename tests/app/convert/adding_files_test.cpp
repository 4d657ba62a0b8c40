// Add File(s), Add Folder and drops on the real main frame (offscreen), with the dialogs replaced.

#include "app/frame/main_frame.h"
#include "engine/batch/batch_test_access.h"
#include "app/frame/wavory_app.h"
#include "engine/adding/folder_search.h"
#include "platform/shell/file_dialogs.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include "support/event_pump.h"
#include "support/file_tree.h"
#include "support/frame_fixture.h"
#include "support/test_environment.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QThread>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Replaces the advertisement with nothing, so that the frame under test does not show one.
class TestFrame : public CMainFrame {
protected:
    void showAdvertisement() override { }
};

QString qpath(const fs::path& p) { return QFile::decodeName(p.c_str()); }

// Runs each test on a TestFrame whose two choosers are lambdas: they record what the frame asked
// for and answer with what the test put in chosenFolder or chosenFiles. Set the answer before
// sending the command, since the chooser is called while the command runs.
class AddingTest : public testenv::FrameFixture<TestFrame> {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        shell::setFolderChooser([this](QWidget* owner, const QString& title) {
            browserOwner = owner;
            browserTitle = title;
            return chosenFolder;
        });
        shell::setOpenFileChooser([this](const shell::OpenFileRequest& request) {
            fileRequest = request;
            return chosenFiles;
        });
    }
    void TearDown() override
    {
        // The choosers capture this fixture, so they are taken out before it is destroyed.
        shell::setFolderChooser({});
        shell::setOpenFileChooser({});
        // A test may end with its search still running. The frame is torn down only after the
        // search has reported, and a window the test has closed itself has nothing to wait for.
        if (IsWindow(handle)) {
            ASSERT_TRUE(testenv::pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
        }
        FrameFixture::TearDown();
    }

    // SendMessage returns after the handler has run, so a test can check the command's direct
    // effects on the next line.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    // Add Folder on folder, then turns the event loop until the search has ended and reported.
    void addFolderAndWait(const fs::path& folder)
    {
        chosenFolder = QUrl::fromLocalFile(qpath(folder));
        command(ID_ADD_FOLDER);
        ASSERT_TRUE(testenv::pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
    }

    // Each row as "Filename|Stats|Folder".
    QStringList rows() const
    {
        // Columns 0, 1 and 4 are the file name, the stats and the folder, which ends in a slash.
        // Column 2, the size, is checked on its own where it matters.
        CConvertList& list = frame->m_wndView.m_list;
        QStringList texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.append(list.GetItemText(i, 0) + u'|' + list.GetItemText(i, 1) + u'|' + list.GetItemText(i, 4));
        return texts;
    }
    QStringList filenames() const
    {
        QStringList names;
        for (int i = 0; i < frame->m_wndView.m_list.GetItemCount(); ++i)
            names.append(frame->m_wndView.m_list.GetItemText(i, 0));
        return names;
    }
    QString statusText() const { return frame->m_wndStatusBar.GetPaneText(0); }

    // No value stands for a cancelled dialog.
    std::optional<QUrl> chosenFolder;
    QWidget* browserOwner = nullptr;
    QString browserTitle;
    // An empty list stands for a cancelled dialog.
    QStringList chosenFiles;
    shell::OpenFileRequest fileRequest;
};

// The names are chosen as c, a, b so that a list sorted by name, or one turned round, would fail
// the comparison of rows.
TEST_F(AddingTest, AddFilesAppendsTheChosenFilesInTheDialogsOrder)
{
    const fs::path dir = testenv::makeTempDir("add-files");
    for (const char* name : {"c.mp3", "a.mp3", "b.ogg"})
        filetree::writeFile(dir / name, 2048);
    const QString folder = qpath(dir);
    chosenFiles = {folder + "/c.mp3", folder + "/a.mp3", folder + "/b.ogg"};

    command(ID_ADD_FILES);
    EXPECT_EQ(fileRequest.filter, "Any media file(s)(*.*)|*.*||");
    EXPECT_EQ(fileRequest.flags, OFN_ALLOWMULTISELECT);
    EXPECT_EQ(fileRequest.owner, frame->widget());
    EXPECT_EQ(rows(), (QStringList{"c.mp3|convert|" + folder + "/", "a.mp3|convert|" + folder + "/",
                                   "b.ogg|convert|" + folder + "/"}));
    // The files were written with 2048 bytes, which is 2 times 1024.
    EXPECT_EQ(frame->m_wndView.m_list.GetItemText(0, 2), "2 KB");

    // One file; then the same file again gets a second row.
    chosenFiles = {folder + "/a.mp3"};
    command(ID_ADD_FILES);
    command(ID_ADD_FILES);
    EXPECT_EQ(filenames(), (QStringList{"c.mp3", "a.mp3", "b.ogg", "a.mp3", "a.mp3"}));
}

TEST_F(AddingTest, AddFilesAddsNothingWhenCancelledAndEveryFileOfALongSelection)
{
    chosenFiles = {};
    command(ID_ADD_FILES);
    EXPECT_EQ(frame->m_wndView.m_list.GetItemCount(), 0);

    // 1100 names of 9 characters with their separators take more than 10240 characters.
    for (int i = 0; i < 1100; ++i)
        chosenFiles.append(QStringLiteral("/music/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    // Guards the test itself: with a shorter selection text the checks below would pass without
    // having tried a long one.
    ASSERT_GT(shell::openFileSelection(chosenFiles).size(), 10240u);
    // The test creates none of these files, so the rows have to appear without the files being
    // there.
    command(ID_ADD_FILES);
    ASSERT_EQ(frame->m_wndView.m_list.GetItemCount(), 1100);
    EXPECT_EQ(frame->m_wndView.m_list.GetItemText(0, 0), "00000.mp3");
    EXPECT_EQ(frame->m_wndView.m_list.GetItemText(1099, 0), "01099.mp3");
}

// Expects the files of a folder before those of its subfolders, whatever their extension:
// notes.txt is listed like the music.
TEST_F(AddingTest, AddFolderAppendsEveryFileOfTheTreeDepthFirst)
{
    const fs::path root = testenv::makeTempDir("add-folder");
    filetree::writeFile(root / "a.mp3");
    filetree::writeFile(root / "notes.txt");
    filetree::writeFile(root / "sub" / "b.mp3");
    filetree::writeFile(root / "sub" / "deep" / "c.mp3");
    // The link leads back to the root. A search that followed it would go round in circles and
    // list files again, while the expected rows name each file once.
    fs::create_directory_symlink(root, root / "sub" / "loop");

    addFolderAndWait(root);
    EXPECT_EQ(browserTitle, "Please choose a folder:");
    EXPECT_EQ(browserOwner, frame->widget());
    EXPECT_EQ(frame->m_folderToSearch, qpath(root));
    const QString base = qpath(root);
    EXPECT_EQ(rows(), (QStringList{"a.mp3|convert|" + base + "/", "notes.txt|convert|" + base + "/",
                                   "b.mp3|convert|" + base + "/sub/", "c.mp3|convert|" + base + "/sub/deep/"}));

    // The same tree again: every file a second time.
    addFolderAndWait(root);
    EXPECT_EQ(filenames(),
              (QStringList{"a.mp3", "notes.txt", "b.mp3", "c.mp3", "a.mp3", "notes.txt", "b.mp3", "c.mp3"}));
}

TEST_F(AddingTest, AddFolderDoesNothingWhenCancelledOrGivenNoFileSystemPath)
{
    // The first choice is a cancelled dialog, the second a URL that has no path in the file
    // system.
    for (const std::optional<QUrl>& chosen : {std::optional<QUrl>(), std::optional<QUrl>(QUrl("trash:/"))}) {
        chosenFolder = chosen;
        command(ID_ADD_FOLDER);
        // Checked without turning the event loop: a search that had been started would still be
        // registered here.
        EXPECT_EQ(frame->m_searchThread.load(), nullptr);
        EXPECT_TRUE(frame->m_folderToSearch.isEmpty());
    }
    EXPECT_EQ(frame->m_wndView.m_list.GetItemCount(), 0);
}

TEST_F(AddingTest, CommandsAreDisabledWhileASearchRunsAndEnabledWhenItEnds)
{
    const fs::path root = testenv::makeTempDir("add-enabling");
    filetree::writeFile(root / "sub" / "a.mp3");
    fs::create_directories(root / "empty");
    const UINT disabled[] = {ID_ADD_FILES, ID_ADD_FOLDER, ID_BEGIN_CONVERT, ID_SET_STATS, ID_CLEAR};
    // Select All and Options are left alone by a search: whatever their own handlers say holds.
    const UINT untouched[] = {ID_SELECT_ALL, ID_OPTIONS};
    auto untouchedStates = [&] {
        std::vector<bool> states;
        for (UINT id : untouched) {
            states.push_back(frame->findCommandAction(id)->isEnabled());
            states.push_back(frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(id));
        }
        return states;
    };
    // The toolbar is brought up to date by the idle pass and the menu's actions by aboutToShow, so
    // both are triggered before any state is read. These first states are the ones to compare with
    // later.
    frame->OnIdleUpdateCmdUI();
    emit frame->findMenu("&File")->aboutToShow();
    const std::vector<bool> idleStates = untouchedStates();
    // Checks each command both as toolbar button and as menu action, and that the untouched ones
    // are as they were before the first search.
    auto expectAdding = [&](bool enabled) {
        frame->OnIdleUpdateCmdUI();
        emit frame->findMenu("&File")->aboutToShow();
        for (UINT id : disabled) {
            EXPECT_EQ(frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(id), enabled) << id;
            EXPECT_EQ(frame->findCommandAction(id)->isEnabled(), enabled) << id;
        }
        EXPECT_EQ(untouchedStates(), idleStates);
    };

    // Without the event loop turning, the search cannot append its row, so it is still running.
    chosenFolder = QUrl::fromLocalFile(qpath(root));
    command(ID_ADD_FOLDER);
    ASSERT_NE(frame->m_searchThread.load(), nullptr);
    EXPECT_EQ(frame->m_wndView.m_list.GetItemCount(), 0);
    expectAdding(false);
    // A second Add Folder is refused while the first runs.
    QThread* running = frame->m_searchThread.load();
    command(ID_ADD_FOLDER);
    // The same thread pointer shows that the second command neither replaced the running search
    // nor started one beside it.
    EXPECT_EQ(frame->m_searchThread.load(), running);
    ASSERT_TRUE(testenv::pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
    expectAdding(true);

    // An empty folder adds nothing and gives the commands back.
    addFolderAndWait(root / "empty");
    expectAdding(true);
    EXPECT_EQ(filenames(), QStringList{"a.mp3"});
}

// The search runs until its count is in the status bar, not only until its thread ends: a second
// Add Folder in between would take the first one's count away.
TEST_F(AddingTest, ASearchRunsUntilItsCountIsShown)
{
    const fs::path root = testenv::makeTempDir("add-report");
    for (const char* folder : {"deep", "other"})
        fs::create_directories(root / folder);
    // The chain leaves one path too long to add, so the first search has a count of 1 to report
    // although it finds no file.
    filetree::makeTooDeepChain(root / "deep", std::string(200, 'd'));

    chosenFolder = QUrl::fromLocalFile(qpath(root / "deep"));
    command(ID_ADD_FOLDER);
    QThread* first = frame->m_searchThread.load();
    ASSERT_NE(first, nullptr);
    // It finds no file, so its thread ends with the event loop standing still; its end is queued.
    ASSERT_TRUE(first->wait(QDeadlineTimer(30000)));
    chosenFolder = QUrl::fromLocalFile(qpath(root / "other"));
    command(ID_ADD_FOLDER);
    // The first thread has finished by now, yet it is still registered, because its queued end has
    // not been handled. That alone has to refuse the second folder.
    EXPECT_EQ(frame->m_searchThread.load(), first);

    ASSERT_TRUE(testenv::pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
    filetree::removeDeepTree(root);
    // A search of "other", which is empty, would have had nothing to count, so the 1 can only be
    // the first search's.
    EXPECT_EQ(statusText(), PathsLeftOutMessage(1));
}

TEST_F(AddingTest, PathsPastThePlatformLimitAreLeftOutAndCountedInTheStatusBar)
{
    const fs::path root = testenv::makeTempDir("add-long");
    filetree::writeFile(root / "short.mp3");
    // Folder names of 200 characters make the path pass PATH_MAX after few levels: with a limit of
    // 4096, about 20 of them at 201 characters each, slash included.
    const std::vector<std::string> chain = filetree::makeTooDeepChain(root, std::string(200, 'd'));

    addFolderAndWait(root);
    filetree::removeDeepTree(root);
    EXPECT_EQ(filenames(), QStringList{"short.mp3"});
    EXPECT_EQ(statusText(), PathsLeftOutMessage(1));

    // The middle name alone has more than PATH_MAX characters. Its neighbours show that one path
    // left out does not end the adding of the rest.
    chosenFiles = {"/music/a.mp3", "/music/" + QString(PATH_MAX, u'x') + ".mp3", "/music/b.mp3"};
    command(ID_ADD_FILES);
    EXPECT_EQ(filenames(), (QStringList{"short.mp3", "a.mp3", "b.mp3"}));
    // Again 1 and not 2: the count belongs to one command and does not add up over several.
    EXPECT_EQ(statusText(), PathsLeftOutMessage(1));
}

TEST_F(AddingTest, ClosingDuringASearchStopsItAddsNoRowsAndClosesWhenItHasEnded)
{
    const fs::path root = testenv::makeTempDir("add-close");
    // 200 folders with 20 files each, 4000 files in all, give the search plenty to do when the
    // close arrives.
    for (int folder = 0; folder < 200; ++folder)
        for (int file = 0; file < 20; ++file)
            filetree::writeFile(root / std::to_string(folder) / (std::to_string(file) + ".mp3"));
    // Counted by signal, because the list is gone together with the window by the time the number
    // is checked.
    int rowsInserted = 0;
    auto* view = qobject_cast<QAbstractItemView*>(frame->m_wndView.m_list.widget());
    ASSERT_NE(view, nullptr);
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, [&] { ++rowsInserted; });

    chosenFolder = QUrl::fromLocalFile(qpath(root));
    command(ID_ADD_FOLDER);
    // Sent straight after the command, with no turn of the event loop between them, so the search
    // has had no chance to append a row.
    frame->SendMessage(WM_CLOSE);
    // The close waits for the search without blocking this thread: the window is still there.
    EXPECT_TRUE(IsWindow(handle));
    ASSERT_TRUE(testenv::pumpUntil([&] { return !IsWindow(handle); }));
    EXPECT_EQ(rowsInserted, 0);
}

TEST_F(AddingTest, DroppedFilesAndFoldersAreAddedUnlessAddingIsDisabled)
{
    const fs::path root = testenv::makeTempDir("add-drop");
    filetree::writeFile(root / "loose.mp3");
    filetree::writeFile(root / "album" / "one.mp3");
    filetree::writeFile(root / "album" / "cd2" / "two.mp3");

    QWidget* target = frame->m_wndView.widget();
    QWidget* list = frame->m_wndView.m_list.widget();
    // Drops over the list reach the client window, the first widget up from the list that takes drops.
    ASSERT_TRUE(target->acceptDrops());
    EXPECT_FALSE(list->acceptDrops());
    EXPECT_FALSE(static_cast<QAbstractItemView*>(list)->viewport()->acceptDrops());

    // The events below only point to this data, so it is declared outside the lambda and outlives
    // them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(qpath(root / "album")), QUrl::fromLocalFile(qpath(root / "loose.mp3"))});
    auto drop = [&] {
        // Qt sends a drag-enter before a drop, so the helper does the same and counts a drop as
        // taken only when both events are accepted.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };

    EXPECT_TRUE(drop());
    // The file at once, the folder by a search.
    EXPECT_EQ(filenames(), QStringList{"loose.mp3"});
    ASSERT_NE(frame->m_searchThread.load(), nullptr);
    // Refused while the search runs: Add File(s) and Add Folder are disabled.
    EXPECT_FALSE(drop());
    ASSERT_TRUE(testenv::pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
    // The album was first in the dropped list, but its files come after loose.mp3 because the
    // search appends them later.
    EXPECT_EQ(filenames(), (QStringList{"loose.mp3", "one.mp3", "two.mp3"}));

    // Sets only the batch's state, with no conversion running, and is set back below so that the
    // frame is not torn down as if it were converting.
    BatchTestAccess::setConverting(frame->batch(), true);
    EXPECT_FALSE(drop());
    BatchTestAccess::setConverting(frame->batch(), false);
    // One loose file and two from the album: neither refused drop has added a row.
    EXPECT_EQ(frame->m_wndView.m_list.GetItemCount(), 3);
}

} // namespace
