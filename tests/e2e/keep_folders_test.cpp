// Keeping the folder structure: a tree added as a folder converted into one output folder, with
// names taken already, with files added one by one, and with the setting off.

#include "e2e/batch_harness.h"
#include "engine/batch/batch_test_access.h"
#include "platform/shell/open_url.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <filesystem>
#include <vector>

using namespace e2e;

class KeepFoldersTest : public BatchTest {
protected:
    // Music/z.mp3, Music/A/y.mp3, Music/A/B/x.mp3 and, apart, Other/Deep/loose.mp3.
    void makeTree()
    {
        for (const char* folder : {"Music/A/B", "Other/Deep", "Out"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        for (const char* name : {"Music/z.mp3", "Music/A/y.mp3", "Music/A/B/x.mp3", "Other/Deep/loose.mp3"})
            copyOf("song.mp3", QString::fromLatin1(name));
    }
    // Adds Music as Add Folder does and loose.mp3 on its own; waits for the search's rows.
    void addTreeAndLooseFile()
    {
        frame->addFolders({path("Music")});
        ASSERT_TRUE(pumpUntil([this] { return !frame->m_searchThread.load() && rowCount() == 3; }));
        addRow(path("Other/Deep/loose.mp3"));
    }
    void convert()
    {
        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());
        for (int row = 0; row < rowCount(); ++row)
            EXPECT_EQ(state(row), "done!") << row;
    }
};

TEST_F(KeepFoldersTest, TheTreeBelowTheAddedFolderIsKeptAndLooseFilesGoToTheFolderItself)
{
    makeTree();
    // The user's own file where x's output would go: it stays, and x's output takes the next name.
    QDir().mkpath(path("Out/A/B"));
    {
        QFile mine(path("Out/A/B/x.wav"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    useSettings({.folderOpt = 1, .folder = path("Out"), .keepFolders = 1});
    addTreeAndLooseFile();
    convert();

    EXPECT_EQ(filesBelow(path("Out")), QStringList({"A/B/x (2).wav", "A/B/x.wav", "A/y.wav", "loose.wav", "z.wav"}));
    EXPECT_EQ(contents(path("Out/A/B/x.wav")), "mine");
    EXPECT_EQ(wavSamples(path("Out/A/B/x (2).wav")), wavSamples(path("Out/A/y.wav")));
    EXPECT_GT(wavSamples(path("Out/z.wav")).size(), 0);
    // Nothing written beside the sources.
    EXPECT_EQ(filesBelow(path("Music")), QStringList({"A/B/x.mp3", "A/y.mp3", "z.mp3"}));
}

TEST_F(KeepFoldersTest, WithTheSettingOffEveryOutputGoesIntoTheFolderItself)
{
    makeTree();
    useSettings({.folderOpt = 1, .folder = path("Out"), .keepFolders = 0});
    addTreeAndLooseFile();
    convert();

    EXPECT_EQ(filesBelow(path("Out")), QStringList({"loose.wav", "x.wav", "y.wav", "z.wav"}));
}

// Beside each source there is no tree to keep: the setting changes nothing there.
TEST_F(KeepFoldersTest, BesideTheSourceTheSettingChangesNothing)
{
    makeTree();
    useSettings({.folderOpt = 0, .folder = path("Out"), .keepFolders = 1});
    addTreeAndLooseFile();
    convert();

    EXPECT_EQ(filesBelow(path("Out")), QStringList());
    EXPECT_EQ(filesBelow(path("Music")),
              QStringList({"A/B/x.mp3", "A/B/x.wav", "A/y.mp3", "A/y.wav", "z.mp3", "z.wav"}));
    EXPECT_TRUE(QFile::exists(path("Other/Deep/loose.wav")));
}

// Open Output Folder goes where the selected row's output was written, even once the settings point
// elsewhere; a row with no output yet goes by the settings now.
TEST_F(KeepFoldersTest, OpenOutputFolderFindsTheRowsOutputWhereItWasWritten)
{
    makeTree();
    useSettings({.folderOpt = 1, .folder = path("Out"), .keepFolders = 1});
    addTreeAndLooseFile();
    convert();
    QDir().mkpath(path("Elsewhere"));
    useSettings({.folderOpt = 1, .folder = path("Elsewhere"), .keepFolders = 0});
    CConvertList& list = frame->m_wndView.m_list;
    int x = -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (list.GetItemText(row, ColumnFilename) == "x.mp3")
            x = row;
    }
    ASSERT_GE(x, 0);
    std::vector<QUrl> opened;
    shell::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    list.SetItemState(x, LVIS_SELECTED, LVIS_SELECTED);
    command(ID_OPEN_OUTPUT_FOLDER);

    const int added = addRow(copyOf("song.mp3", QStringLiteral("fresh.mp3")));
    list.SetItemState(x, 0, LVIS_SELECTED);
    list.SetItemState(added, LVIS_SELECTED, LVIS_SELECTED);
    command(ID_OPEN_OUTPUT_FOLDER);
    shell::setUrlOpener({});

    EXPECT_EQ(opened,
              (std::vector<QUrl>{QUrl::fromLocalFile(path("Out/A/B")), QUrl::fromLocalFile(path("Elsewhere"))}));
}

// An output folder inside the added folder: adding the folder again after a batch finds the sources
// only, never the outputs of the first batch.
TEST_F(KeepFoldersTest, AnOutputFolderInsideTheAddedFolderGivesNoRows)
{
    makeTree();
    useSettings({.folderOpt = 1, .folder = path("Music/Out"), .keepFolders = 1});
    addTreeAndLooseFile();
    convert();
    ASSERT_EQ(filesBelow(path("Music/Out")), QStringList({"A/B/x.wav", "A/y.wav", "loose.wav", "z.wav"}));

    frame->addFolders({path("Music")});
    ASSERT_TRUE(pumpUntil([this] { return !frame->m_searchThread.load(); }));
    ASSERT_EQ(rowCount(), 7);
    for (int row = 4; row < rowCount(); ++row)
        EXPECT_FALSE(frame->m_wndView.m_list.GetItemText(row, ColumnFolder).contains(u"/Out")) << row;
}

// A link put where a kept folder was while its row decodes: the encoded file is not written through
// it, that row and the later one below it fail and say why, and nothing lands where the link points.
TEST_F(KeepFoldersTest, ALinkPutInPlaceOfAKeptFolderMidBatchIsNeverFollowed)
{
    makeTree();
    QDir().mkpath(path("Elsewhere"));
    useSettings({.folderOpt = 1, .folder = path("Out"), .encoder = kLame, .keepFolders = 1});
    addTreeAndLooseFile();
    bool planted = false;
    frame->beforeMessage = [&](UINT msg, WPARAM, LPARAM) {
        // The first news of y's decode (row 1, into Out/A): Out/A is swapped for a link.
        if (planted || msg != WM_DECODE_EVENT || BatchTestAccess::wavPathOf(frame->batch(), 1).isEmpty())
            return;
        std::error_code error;
        std::filesystem::rename(path("Out/A").toStdString(), path("Moved").toStdString(), error);
        if (!error)
            std::filesystem::create_directory_symlink(path("Elsewhere").toStdString(), path("Out/A").toStdString(),
                                                      error);
        planted = !error;
    };
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    frame->beforeMessage = {};
    ASSERT_TRUE(planted);

    EXPECT_EQ(state(0), "done!");
    for (int row : {1, 2}) {
        EXPECT_EQ(state(row), "failed") << row;
        EXPECT_TRUE(frame->RowReason(row).contains("Out/A is a symbolic link")) << frame->RowReason(row).toStdString();
    }
    EXPECT_EQ(state(3), "done!");
    EXPECT_EQ(filesBelow(path("Elsewhere")), QStringList());
    EXPECT_FALSE(QFile::exists(path("Moved/y.mp3")));
}
