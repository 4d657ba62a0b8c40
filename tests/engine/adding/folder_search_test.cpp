/*
 * Checks how chosen folders and dropped addresses become lists of files to add. The folder search
 * is run over real trees with links, a pipe and a stop flag, and its files are compared in order
 * with the root cut off. Separate tests cover the tidying of a chosen folder's path and the
 * sorting of dropped addresses into files and folders.
 */
#include "engine/adding/dropped_items.h"
#include "engine/adding/folder_search.h"
#include "platform/shell/native_path.h"

#include "support/file_tree.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const fs::path& p)
{
    return QFile::decodeName(p.c_str());
}

// Cuts by length without comparing the beginning, so it is meant for paths that lie under root.
QStringList relativeTo(const fs::path& root, const QStringList& paths)
{
    QStringList relative;
    for (const QString& path : paths)
        relative.append(path.mid(qpath(root).size()));
    return relative;
}

} // namespace

TEST(SearchFoldersForFiles, GivesTheFilesOfEveryFolderInRowOrder)
{
    const fs::path root = testenv::makeTempDir("search-rows");
    filetree::writeFile(root / "one" / "a.mp3");
    filetree::writeFile(root / "one" / "notes.txt");
    filetree::writeFile(root / "one" / "sub" / "b.mp3");
    filetree::writeFile(root / "one" / "sub" / "deep" / "c.mp3");
    fs::create_directories(root / "one" / "empty");
    fs::create_symlink(root / "one" / "a.mp3", root / "one" / "sub" / "link.mp3");
    // A link back to its own parent folder: following it would list the same files again and
    // again.
    fs::create_directory_symlink(root / "one", root / "one" / "sub" / "loop");
    // A named pipe is neither a file nor a folder, so it must not appear among the results.
    ASSERT_EQ(mkfifo((root / "one" / "pipe").c_str(), 0644), 0);
    filetree::writeFile(root / "two" / "z.wav");

    const std::atomic_bool stop{false};
    const FolderSearchOutcome outcome =
        SearchFoldersForFiles({qpath(root / "two"), qpath(root / "one")}, stop);
    // "two" comes first because it was passed first, not by name. Files are taken whatever their
    // extension, a link to a file counts as a file, and a folder's own files come before those of
    // its subfolders.
    EXPECT_EQ(relativeTo(root, outcome.files),
              (QStringList{"/two/z.wav", "/one/a.mp3", "/one/notes.txt", "/one/sub/b.mp3",
                           "/one/sub/link.mp3", "/one/sub/deep/c.mp3"}));
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.pathsTooLong, 0);
}

TEST(SearchFoldersForFiles, GivesNothingForAnEmptyFolderOrAStoppedSearch)
{
    const fs::path root = testenv::makeTempDir("search-nothing");
    // The inner folder shows that folders alone don't count as results.
    fs::create_directories(root / "empty" / "inner");
    filetree::writeFile(root / "full" / "a.mp3");

    std::atomic_bool stop{false};
    const FolderSearchOutcome empty = SearchFoldersForFiles({qpath(root / "empty")}, stop);
    EXPECT_TRUE(empty.files.isEmpty());
    EXPECT_FALSE(empty.stopped);

    stop = true;
    const FolderSearchOutcome stopped = SearchFoldersForFiles({qpath(root / "full")}, stop);
    EXPECT_TRUE(stopped.files.isEmpty());
    // Both searches give no files; only this flag tells a stopped search from an empty folder.
    EXPECT_TRUE(stopped.stopped);
}

TEST(FolderToSearch, DropsTrailingSeparatorsAndRefusesWhatIsNoPath)
{
    // Slashes at the end are dropped, but the root keeps one, so "//" gives "/". A relative path
    // such as "music" gives an empty string, as an empty input does.
    const std::pair<QString, QString> cases[] = {
        {"/music/", "/music"}, {"/music", "/music"}, {"/a//", "/a"}, {"/", "/"},
        {"//", "/"},           {"", ""},             {"music", ""},
    };
    for (const auto& [chosen, searched] : cases)
        EXPECT_EQ(FolderToSearch(chosen), searched) << chosen.toStdString();
}

TEST(SortDroppedUrls, KeepsLocalFilesAndFoldersInOrder)
{
    const fs::path root = testenv::makeTempDir("drop");
    filetree::writeFile(root / "b.mp3");
    filetree::writeFile(root / "a.mp3");
    fs::create_directories(root / "album");
    ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0644), 0);
    filetree::writeFile(root / "caf\xe9.mp3"); // Latin-1: the address keeps the byte as %E9

    // The web address and the pipe are dropped, while gone.mp3 is kept although no such file
    // exists. The last address is put together as text so that it carries the raw byte as %E9.
    const DroppedItems items = SortDroppedUrls({
        QUrl::fromLocalFile(qpath(root / "b.mp3")),
        QUrl("https://example.org/c.mp3"),
        QUrl::fromLocalFile(qpath(root / "album") + "/"),
        QUrl::fromLocalFile(qpath(root / "pipe")),
        QUrl::fromLocalFile(qpath(root / "gone.mp3")),
        QUrl::fromLocalFile(qpath(root / "a.mp3")),
        QUrl(QUrl::fromLocalFile(qpath(root)).toString() + "/caf%E9.mp3"),
    });
    EXPECT_EQ(relativeTo(root, items.files),
              (QStringList{"/b.mp3", "/gone.mp3", "/a.mp3", shell::pathFromNative("/caf\xe9.mp3")}));
    // The byte E9 alone is not valid UTF-8, so this checks that the path still leads back to the
    // exact name on disk.
    EXPECT_EQ(shell::nativePath(items.files.back()).toStdString(), (root / "caf\xe9.mp3").native());
    // The folder was dropped with a slash at its end and comes back without it.
    EXPECT_EQ(relativeTo(root, items.folders), QStringList{"/album"});
}
