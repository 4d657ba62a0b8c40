/*
 * Checks JoinPath and FindFilesRecursive on real folder trees built under a temporary root. The
 * tests of the search lay out files, run it on the root, and mostly flatten the result through
 * describe into short lines. Those lines are compared as ordered lists, so the order of the walk
 * is checked together with its content. What was passed over shows in the counters for unreadable
 * folders and too long paths, and in the stopped flag. The tree changes permissions or outgrows
 * the path limit in two tests, which undo that before they compare the results.
 */
#include "engine/adding/find_files.h"

#include "support/file_tree.h"
#include "support/mode_bits_bind.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Uses Qt's own conversion from native file name bytes, so the result compares equal to names Qt
// code reads from the disk.
QString qpath(const fs::path& p)
{
    return QFile::decodeName(p.c_str());
}

// Each result as "folder relative to root|name", folders marked with a trailing '/'.
QStringList describe(const FindFilesResult& result, const fs::path& root)
{
    // The root is cut off by length alone, so each entry's folder must begin with root spelled
    // just as here. With root /tmp/r, the folder /tmp/r/sub becomes "/sub", and the root itself
    // becomes empty and is shown as ".".
    const QString base = qpath(root);
    QStringList lines;
    for (const FoundEntry& entry : result.entries) {
        QString folder = entry.folder.mid(base.size());
        const bool isFolder = entry.find.attributes & FILE_ATTRIBUTE_DIRECTORY;
        lines.append((folder.isEmpty() ? QStringLiteral(".") : folder) + u'|' + entry.find.name
                     + (isFolder ? QStringLiteral("/") : QString()));
    }
    // Added only for a nonzero count, so a test that expects a plain listing also fails when some
    // folder could not be read.
    if (result.foldersUnreadable > 0)
        lines.append(QStringLiteral("unreadable:%1").arg(result.foldersUnreadable));
    return lines;
}

} // namespace

// The root folder already ends in its separator, so joining must not turn it into "//a.mp3".
TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName)
{
    EXPECT_EQ(JoinPath("/music", "a.mp3"), "/music/a.mp3");
    EXPECT_EQ(JoinPath("/music/", "a.mp3"), "/music/a.mp3");
    EXPECT_EQ(JoinPath("/", "a.mp3"), "/a.mp3");
}

// The line "sub/" stands among the root's own entries, and what sub holds follows only after the
// root's list is complete. The same holds one level down for deep.
TEST(FindFilesRecursive, GivesEachFolderEntriesBeforeThoseOfItsSubfolders)
{
    const fs::path root = testenv::makeTempDir("find-three-levels");
    filetree::writeFile(root / "a.mp3");
    filetree::writeFile(root / "sub" / "b.mp3");
    filetree::writeFile(root / "sub" / "deep" / "c.mp3");

    const FindFilesResult result = FindFilesRecursive(qpath(root), "*.*");
    EXPECT_EQ(describe(result, root),
              (QStringList{".|a.mp3", ".|sub/", "/sub|b.mp3", "/sub|deep/", "/sub/deep|c.mp3"}));
    EXPECT_EQ(result.pathsTooLong, 0);
    EXPECT_FALSE(result.stopped);
}

// Names sort without regard to case: alpha comes before Beta, although 'B' has the smaller
// character code. The walk finishes alpha with its subfolder inner before it turns to Beta. Hidden
// files, names without a dot and empty folders are listed too.
TEST(FindFilesRecursive, WalksSiblingFoldersInNameOrderAndKeepsEveryKindOfName)
{
    const fs::path root = testenv::makeTempDir("find-siblings");
    filetree::writeFile(root / "notes.txt", 2048);
    filetree::writeFile(root / ".hidden");
    filetree::writeFile(root / "noext");
    filetree::writeFile(root / "Beta" / "y.wav");
    filetree::writeFile(root / "alpha" / "x.flac");
    filetree::writeFile(root / "alpha" / "inner" / "z.ogg");
    fs::create_directory(root / "empty");

    const FindFilesResult result = FindFilesRecursive(qpath(root), "*.*");
    EXPECT_EQ(describe(result, root),
              (QStringList{".|.hidden", ".|alpha/", ".|Beta/", ".|empty/", ".|noext", ".|notes.txt",
                           "/alpha|inner/", "/alpha|x.flac", "/alpha/inner|z.ogg", "/Beta|y.wav"}));
    // Index 5 is notes.txt, the last of the root's six entries, written with 2048 bytes.
    EXPECT_EQ(result.entries.at(5).find.size, 2048u);
}

TEST(FindFilesRecursive, FindsNothingInAnEmptyMissingOrUnnamedFolder)
{
    const fs::path root = testenv::makeTempDir("find-empty");
    // Each pair is a folder and the unreadable count expected for it. A missing folder counts as
    // one that could not be read, while an empty name counts as nothing to search.
    for (const auto& [folder, unreadable] : {std::pair{qpath(root), 0}, std::pair{qpath(root / "missing"), 1},
                                             std::pair{QString(), 0}}) {
        SCOPED_TRACE(folder.toStdString());
        const FindFilesResult result = FindFilesRecursive(folder, "*.*");
        EXPECT_TRUE(result.entries.empty());
        EXPECT_EQ(result.pathsTooLong, 0);
        EXPECT_EQ(result.foldersUnreadable, unreadable);
    }
}

// Both folder links lead back to the root, one by absolute path and one by "..", so entering
// either would walk the same tree again. They are listed as folders, with no entries below them.
TEST(FindFilesRecursive, ListsSymbolicLinksWithoutEnteringFolderLinks)
{
    const fs::path root = testenv::makeTempDir("find-links");
    filetree::writeFile(root / "a.mp3", 4096);
    filetree::writeFile(root / "sub" / "b.mp3");
    fs::create_directory_symlink(root, root / "sub" / "loop");
    fs::create_directory_symlink("..", root / "sub" / "up");
    fs::create_symlink(root / "a.mp3", root / "sub" / "a-link.mp3");

    const FindFilesResult result = FindFilesRecursive(qpath(root), "*.*");
    EXPECT_EQ(describe(result, root), (QStringList{".|a.mp3", ".|sub/", "/sub|a-link.mp3", "/sub|b.mp3",
                                                   "/sub|loop/", "/sub|up/"}));
    // Entry 2 is a-link.mp3. It carries the size of its target, 4096 bytes, and not the length of
    // the link itself.
    EXPECT_EQ(result.entries.at(2).find.size, 4096u);
    EXPECT_FALSE(result.entries.at(2).find.attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Counted, so the user is told as for paths too long.
TEST(FindFilesRecursive, PassesOverAndCountsAFolderThatCannotBeRead)
{
    const fs::path root = testenv::makeTempDir("find-unreadable");
    filetree::writeFile(root / "locked" / "secret.mp3");
    filetree::writeFile(root / "open" / "x.mp3");
    fs::permissions(root / "locked", fs::perms::none);

    // Declared outside the block so that the comparison can wait until the permissions are back.
    QStringList found;
    {
        const testenv::ModeBitsBind bound; // the superuser too
        ASSERT_TRUE(bound.active());
        found = describe(FindFilesRecursive(qpath(root), "*.*"), root);
    }
    // Without its mode bits the folder could not be listed or emptied by an ordinary user, so they
    // are restored before the comparison.
    fs::permissions(root / "locked", fs::perms::owner_all);
    // The locked folder itself is still listed, because its name is read from the root. Only its
    // content is missing, and the count of 1 stands for it.
    EXPECT_EQ(found, (QStringList{".|locked/", ".|open/", "/open|x.mp3", "unreadable:1"}));
}

TEST(FindFilesRecursive, LeavesOutAndCountsPathsPastThePlatformLimit)
{
    const fs::path root = testenv::makeTempDir("find-long");
    // Long names reach the limit in few levels: at 201 characters a level with the separator,
    // about 20 levels fill a PATH_MAX of 4096.
    const std::string name(200, 'd');
    const std::vector<std::string> chain = filetree::makeTooDeepChain(root, name);
    // The last folder of the chain is already past the limit, so the one before it is the deepest
    // the search can give.
    const std::string& lastFitting = chain.at(chain.size() - 2);
    // A file whose path fits exactly, beside one a character longer.
    const std::size_t room = PATH_MAX - 1 - lastFitting.size() - 1;
    // PATH_MAX counts the final NUL, and one more character goes to the separator. With a PATH_MAX
    // of 4096 and a folder path of 4000, room is 94, and 4000 + 1 + 94 gives 4095, the longest
    // path that fits. The longer name has room + 1 characters and must itself stay within the 255
    // a file name may have.
    if (room < 1 || room + 1 > 255) {
        filetree::removeDeepTree(root);
        FAIL() << "the temporary folder's path leaves no room for a file name; change the folder names";
    }
    filetree::writeFile(fs::path(lastFitting) / std::string(room, 'f'));
    // The full path of this file is one character too long for a call that takes a path, so it is
    // not made with writeFile like its neighbour.
    filetree::touchDeep(lastFitting + "/" + std::string(room + 1, 'g'));

    const FindFilesResult result = FindFilesRecursive(qpath(root), "*.*");
    // Removed before the checks, which need only the strings in result and chain.
    filetree::removeDeepTree(root);

    // Every folder that fits, the file that fits; left out: the last folder and the long file.
    EXPECT_EQ(result.pathsTooLong, 2);
    EXPECT_EQ(result.entries.size(), chain.size() - 1 + 1);
    // The deepest folder that fits is walked last, so its file ends the list.
    EXPECT_EQ(result.entries.back().find.name, QString(room, u'f'));
    for (const FoundEntry& entry : result.entries)
        EXPECT_TRUE(shell::fitsPathLimit(JoinPath(entry.folder, entry.find.name)));
}

// The pattern "*.*" takes every name, even "mp3" without a dot, but in "*.mp3" the dot must be
// there. A "?" stands for exactly one character, which leaves ab.mp3 out.
TEST(FindFilesRecursive, MatchesThePatternIgnoringCase)
{
    const fs::path root = testenv::makeTempDir("find-pattern");
    for (const char* name : {"a.MP3", "b.mp3", "ab.mp3", "c.wav", "mp3"})
        filetree::writeFile(root / name);
    struct Case {
        const char* pattern;
        QStringList found;
    };
    const Case cases[] = {
        {"*.*", {".|a.MP3", ".|ab.mp3", ".|b.mp3", ".|c.wav", ".|mp3"}},
        {"*", {".|a.MP3", ".|ab.mp3", ".|b.mp3", ".|c.wav", ".|mp3"}},
        {"*.mp3", {".|a.MP3", ".|ab.mp3", ".|b.mp3"}},
        {"?.mp3", {".|a.MP3", ".|b.mp3"}},
        {"*.ogg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(describe(FindFilesRecursive(qpath(root), c.pattern), root), c.found);
    }
}

// The flag is set before the call, so not even the root's own entry "sub" is listed. The other
// tests leave this argument out.
TEST(FindFilesRecursive, StopsBeforeTheNextFolderWhenAsked)
{
    const fs::path root = testenv::makeTempDir("find-stop");
    filetree::writeFile(root / "sub" / "a.mp3");
    const std::atomic_bool stop{true};
    const FindFilesResult result = FindFilesRecursive(qpath(root), "*.*", &stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.entries.empty());
}
