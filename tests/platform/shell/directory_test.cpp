/*
 * Builds small folder trees in temporary directories and checks what shell::enumerateDirectory
 * reports about them: attributes, sizes, order, times and failures. Each test makes its own
 * directory, so an exact entry count can be expected. The last test checks the path length limit
 * on strings alone and touches no files.
 */
#include "platform/shell/directory.h"

#include "support/file_tree.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const fs::path& p)
{
    return QFile::decodeName(p.c_str());
}

// The pointer refers into the vector, so it holds only until the vector changes. A missing name
// gives nullptr, which the caller asserts on before reading the entry.
const shell::DirectoryEntry* find(const std::vector<shell::DirectoryEntry>& entries, const char* name)
{
    for (const auto& entry : entries) {
        if (entry.name == QLatin1String(name))
            return &entry;
    }
    return nullptr;
}

} // namespace

TEST(EnumerateDirectory, GivesEachKindOfEntryItsAttributesAndSize)
{
    const fs::path root = testenv::makeTempDir("enum-kinds");
    filetree::writeFile(root / "song.mp3", 3000);
    filetree::writeFile(root / ".hidden.wav", 10);
    filetree::writeFile(root / "locked.ogg", 5);
    // Replaces the whole mode, so nobody has write permission left; that is what the READONLY case
    // expects.
    fs::permissions(root / "locked.ogg", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(root / "folder");
    fs::create_directory_symlink(root / "folder", root / "folder-link");
    fs::create_symlink(root / "song.mp3", root / "song-link.mp3");
    // The target is never created, so the link itself is all there is to report.
    fs::create_symlink(root / "gone.mp3", root / "dangling.mp3");
    ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0644), 0);

    std::vector<shell::DirectoryEntry> entries;
    ASSERT_TRUE(shell::enumerateDirectory(qpath(root), entries));
    // The lookups below go by name and would not notice a surplus entry such as "." or "..", so
    // the count is checked first.
    ASSERT_EQ(entries.size(), 8u);

    struct Case {
        const char* name;
        std::uint32_t attributes;
        std::uint64_t size;
    };
    // A link adds REPARSE_POINT and takes its other facts from its target: folder-link is also a
    // directory, and song-link.mp3 has the 3000 bytes of song.mp3. With no target the size is 0.
    const Case cases[] = {
        {"song.mp3", FILE_ATTRIBUTE_NORMAL, 3000},
        {".hidden.wav", FILE_ATTRIBUTE_HIDDEN, 10},
        {"locked.ogg", FILE_ATTRIBUTE_READONLY, 5},
        {"folder", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"folder-link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0},
        {"song-link.mp3", FILE_ATTRIBUTE_REPARSE_POINT, 3000},
        {"dangling.mp3", FILE_ATTRIBUTE_REPARSE_POINT, 0},
        {"pipe", FILE_ATTRIBUTE_DEVICE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shell::DirectoryEntry* entry = find(entries, c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->attributes, c.attributes);
        EXPECT_EQ(entry->size, c.size);
    }
}

TEST(EnumerateDirectory, SortsByNameIgnoringCaseAndKeepsNonAsciiNames)
{
    const fs::path root = testenv::makeTempDir("enum-order");
    for (const char* name : {"b.mp3", "C.mp3", "a.mp3", "A.mp3", ".z", "Ä.flac", "10.wav", "9.wav"})
        filetree::writeFile(root / name);

    std::vector<shell::DirectoryEntry> entries;
    ASSERT_TRUE(shell::enumerateDirectory(qpath(root), entries));
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.name);
    // Digits compare as characters, so "10.wav" comes before "9.wav". Names that differ only in
    // case still have a fixed order, "A.mp3" before "a.mp3".
    EXPECT_EQ(names, (QStringList{".z", "10.wav", "9.wav", "A.mp3", "a.mp3", "b.mp3", "C.mp3", "Ä.flac"}));
}

TEST(EnumerateDirectory, ReportsTheTimesOfTheEntry)
{
    const fs::path root = testenv::makeTempDir("enum-times");
    filetree::writeFile(root / "old.mp3");
    // The access time comes first, then the write time, each as seconds and nanoseconds. The odd 5
    // and 700 ns show whether precision below a second survives: 1,000,000,000 s and 5 ns become
    // 1,000,000,000,000,000,005 ns.
    const timespec times[2] = {{1'000'000'000, 5}, {1'100'000'000, 700}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root / "old.mp3").c_str(), times, 0), 0);

    std::vector<shell::DirectoryEntry> entries;
    ASSERT_TRUE(shell::enumerateDirectory(qpath(root), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].lastAccessTime, 1'000'000'000'000'000'005);
    EXPECT_EQ(entries[0].lastWriteTime, 1'100'000'000'000'000'700);
}

TEST(EnumerateDirectory, FailsForWhatIsNoReadableFolder)
{
    const fs::path root = testenv::makeTempDir("enum-fail");
    filetree::writeFile(root / "file.mp3");
    // Starts with three entries so that the emptiness check proves a failed call clears old
    // results.
    std::vector<shell::DirectoryEntry> entries(3);
    for (const QString& folder : {qpath(root / "missing"), qpath(root / "file.mp3"), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(shell::enumerateDirectory(folder, entries));
        EXPECT_TRUE(entries.empty());
    }
}

TEST(FitsPathLimit, CountsTheBytesTheSystemSees)
{
    // PATH_MAX counts the terminating NUL, so the longest path that fits has PATH_MAX - 1 bytes.
    EXPECT_TRUE(shell::fitsPathLimit(QString(PATH_MAX - 1, u'a')));
    EXPECT_FALSE(shell::fitsPathLimit(QString(PATH_MAX, u'a')));
    // Two bytes each once encoded.
    EXPECT_TRUE(shell::fitsPathLimit(QString(PATH_MAX / 2 - 1, u'ä')));
    // Half as many characters already encode to PATH_MAX bytes, one too many; counting characters
    // would wrongly accept this.
    EXPECT_FALSE(shell::fitsPathLimit(QString(PATH_MAX / 2, u'ä')));
}
