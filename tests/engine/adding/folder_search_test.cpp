/*
 * Checks how chosen folders and dropped addresses become lists of sources to convert.
 * SearchFoldersForFiles runs on real trees holding links, pipes, staged files and output folders,
 * and its file list is compared in order with the root cut off. FolderToSearch is checked on plain
 * strings, and SortDroppedUrls on addresses of files that exist, are missing or are of another
 * kind. The stop flag is passed by reference and belongs to the test, which can set it between
 * searches.
 */
#include "engine/adding/dropped_items.h"
#include "engine/adding/folder_search.h"
#include "platform/base/staged_file.h"
#include "platform/shell/native_path.h"

#include "support/file_tree.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const fs::path& p) { return QFile::decodeName(p.c_str()); }

// Cuts by length without comparing the prefix, so every path must begin with root. With root
// /tmp/r, the path /tmp/r/one/a.mp3 becomes "/one/a.mp3".
QStringList relativeTo(const fs::path& root, const QStringList& paths)
{
    QStringList relative;
    for (const QString& path : paths)
        relative.append(path.mid(qpath(root).size()));
    return relative;
}

} // namespace

// The rows are given as two, then one, and the files come back in that order, not sorted across
// folders. Within a row, a folder's own files come before those of its subfolders.
TEST(SearchFoldersForFiles, GivesTheFilesOfEveryFolderInRowOrder)
{
    const fs::path root = testenv::makeTempDir("search-rows");
    filetree::writeFile(root / "one" / "a.mp3");
    filetree::writeFile(root / "one" / "notes.txt");
    filetree::writeFile(root / "one" / "sub" / "b.mp3");
    filetree::writeFile(root / "one" / "sub" / "deep" / "c.mp3");
    fs::create_directories(root / "one" / "empty");
    fs::create_symlink(root / "one" / "a.mp3", root / "one" / "sub" / "link.mp3");
    // Leads back to the folder being searched. Its files must not appear a second time under loop,
    // while the link to a single file above counts as a file.
    fs::create_directory_symlink(root / "one", root / "one" / "sub" / "loop");
    // A pipe is neither a folder nor a regular file, and opening one to read can wait forever for
    // a writer. It must be absent from the result.
    ASSERT_EQ(mkfifo((root / "one" / "pipe").c_str(), 0644), 0);
    filetree::writeFile(root / "two" / "z.wav");

    const std::atomic_bool stop{false};
    const FolderSearchOutcome outcome = SearchFoldersForFiles({qpath(root / "two"), qpath(root / "one")}, stop);
    EXPECT_EQ(relativeTo(root, outcome.files),
              (QStringList{"/two/z.wav", "/one/a.mp3", "/one/notes.txt", "/one/sub/b.mp3", "/one/sub/link.mp3",
                           "/one/sub/deep/c.mp3"}));
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.pathsTooLong, 0);
}

// A killed run leaves its unfinished outputs under staged names beside the sources; a second run
// over the folder must not convert them as if they were music.
TEST(SearchFoldersForFiles, LeavesOutWhatAWriterHasNotFinished)
{
    const fs::path root = testenv::makeTempDir("search-staged");
    filetree::writeFile(root / "song.flac");
    std::string staged;
    ASSERT_TRUE(base::createStagedFile((root / "song.wav").string(), &staged));
    // Makes sure the name just created is one the check recognises, so that its absence from the
    // list below means something.
    ASSERT_TRUE(base::isStagedName(fs::path(staged).filename().string()));
    // Names that only look alike are anyone's files.
    for (const char* name : {"take.part", ".hidden.part", ".song.wav.1234567g.part", ".song.wav.1234567.part",
                             "x.song.wav.0123abcd.part", ".song.wav.0123abcd.part.flac"}) {
        // These are near misses: "1234567g" ends in a letter that is no hex digit, "1234567" is
        // one character short of "0123abcd", "x.song" does not begin with a dot, and the last name
        // ends in ".flac". All of them must be found as ordinary files.
        SCOPED_TRACE(name);
        EXPECT_FALSE(base::isStagedName(name));
        filetree::writeFile(root / name);
    }

    const std::atomic_bool stop{false};
    const FolderSearchOutcome outcome = SearchFoldersForFiles({qpath(root)}, stop);
    EXPECT_EQ(relativeTo(root, outcome.files),
              (QStringList{"/.hidden.part", "/.song.wav.0123abcd.part.flac", "/.song.wav.1234567.part",
                           "/.song.wav.1234567g.part", "/song.flac", "/take.part", "/x.song.wav.0123abcd.part"}));
}

TEST(SearchFoldersForFiles, GivesNothingForAnEmptyFolderOrAStoppedSearch)
{
    const fs::path root = testenv::makeTempDir("search-nothing");
    // The folder holds only another folder, which shows that folders themselves are not given as
    // files.
    fs::create_directories(root / "empty" / "inner");
    filetree::writeFile(root / "full" / "a.mp3");

    std::atomic_bool stop{false};
    const FolderSearchOutcome empty = SearchFoldersForFiles({qpath(root / "empty")}, stop);
    EXPECT_TRUE(empty.files.isEmpty());
    EXPECT_FALSE(empty.stopped);

    // The folder searched next does hold a file, so its empty list comes from the stop, and the
    // stopped flag tells it apart from the empty folder above.
    stop = true;
    const FolderSearchOutcome stopped = SearchFoldersForFiles({qpath(root / "full")}, stop);
    EXPECT_TRUE(stopped.files.isEmpty());
    EXPECT_TRUE(stopped.stopped);
}

// A batch's own output folder below a folder it searches holds the outputs of an earlier run: they
// are no sources. However the output folder is named, and only below the folder searched.
TEST(SearchFoldersForFiles, LeavesTheBatchsOwnOutputFolderOut)
{
    const fs::path root = testenv::makeTempDir("search-output");
    filetree::writeFile(root / "music" / "a.mp3");
    filetree::writeFile(root / "music" / "out" / "a.wav");
    filetree::writeFile(root / "music" / "out" / "kept" / "b.wav");
    filetree::writeFile(root / "music" / "sub" / "b.mp3");
    // Gives the music folder a second name outside itself. The output folder can then be reached
    // by two different paths, which a comparison of the path text alone would not match.
    fs::create_directory_symlink(root / "music", root / "via-link");
    const QString music = qpath(root / "music");

    // An output folder strictly below the searched one is left out with everything under it. When
    // kept is the output, out/a.wav beside it is still found. An output equal to the searched
    // folder excludes nothing, or the search would come back empty, and neither does an empty
    // output.
    const struct {
        const char* what;
        QString searched;
        QString output;
        QStringList found; // below root
    } cases[] = {
        {"the output folder below", music, qpath(root / "music" / "out"), {"/music/a.mp3", "/music/sub/b.mp3"}},
        {"named through a link", music, qpath(root / "via-link" / "out/"), {"/music/a.mp3", "/music/sub/b.mp3"}},
        {"searched through a link",
         qpath(root / "via-link"),
         qpath(root / "music" / "out"),
         {"/via-link/a.mp3", "/via-link/sub/b.mp3"}},
        {"a deeper output folder",
         music,
         qpath(root / "music" / "out" / "kept"),
         {"/music/a.mp3", "/music/out/a.wav", "/music/sub/b.mp3"}},
        {"the searched folder itself",
         music,
         music,
         {"/music/a.mp3", "/music/out/a.wav", "/music/out/kept/b.wav", "/music/sub/b.mp3"}},
        {"beside each source",
         music,
         QString(),
         {"/music/a.mp3", "/music/out/a.wav", "/music/out/kept/b.wav", "/music/sub/b.mp3"}},
    };
    const std::atomic_bool stop{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A link given as the folder to search is followed, unlike a folder link met on the way,
        // and the files keep the spelling of the searched path, as in "/via-link/a.mp3".
        const FolderSearchOutcome outcome = SearchFoldersForFiles({c.searched}, stop, {c.output});
        EXPECT_EQ(relativeTo(root, outcome.files), c.found);
    }
}

// Trailing separators go, but the root keeps its one: "//" gives "/" and not an empty string. A
// relative name such as "music" gives an empty result, as does empty input.
TEST(FolderToSearch, DropsTrailingSeparatorsAndRefusesWhatIsNoPath)
{
    const std::pair<QString, QString> cases[] = {
        {"/music/", "/music"}, {"/music", "/music"}, {"/a//", "/a"}, {"/", "/"}, {"//", "/"}, {"", ""}, {"music", ""},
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

    // The last address is put together as text because QUrl::fromLocalFile encodes characters as
    // UTF-8, which would write an é as %C3%A9 and not as the single byte %E9. The web address and
    // the pipe must both drop out.
    const DroppedItems items = SortDroppedUrls({
        QUrl::fromLocalFile(qpath(root / "b.mp3")),
        QUrl("https://example.org/c.mp3"),
        QUrl::fromLocalFile(qpath(root / "album") + "/"),
        QUrl::fromLocalFile(qpath(root / "pipe")),
        QUrl::fromLocalFile(qpath(root / "gone.mp3")),
        QUrl::fromLocalFile(qpath(root / "a.mp3")),
        QUrl(QUrl::fromLocalFile(qpath(root)).toString() + "/caf%E9.mp3"),
    });
    // The files keep the order of the drop, with b.mp3 ahead of a.mp3. The missing gone.mp3 stays
    // in the list as a file.
    EXPECT_EQ(relativeTo(root, items.files),
              (QStringList{"/b.mp3", "/gone.mp3", "/a.mp3", shell::pathFromNative("/caf\xe9.mp3")}));
    // The way back to a native path must give the byte E9 again, or the name would no longer match
    // the file on disk.
    EXPECT_EQ(shell::nativePath(items.files.back()).toStdString(), (root / "caf\xe9.mp3").native());
    // The folder was dropped with a trailing slash and comes back without it.
    EXPECT_EQ(relativeTo(root, items.folders), QStringList{"/album"});
}
