// The names a batch writes under: the extension rule and the first free name.

#include "engine/driver/output_paths.h"
#include "engine/driver/wav_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace drivertest;

TEST(OutputPathsTest, ReplaceExtension)
{
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"/a/song.mp3", ".wav", "/a/song.wav"},
        {"/a/song.WAV", ".mp3", "/a/song.mp3"},
        {"/a/song", ".wav", "/a/song.wav"},
        {"/a/my.song.flac", ".wav", "/a/my.song.wav"},
        {"/a.b/song", "wav", "/a.b/song.wav"},
        {"/a/song.wav", "", "/a/song"},
    };
    for (const auto& [path, ext, expected] : cases)
        EXPECT_EQ(ReplaceExtension(path, ext), expected) << path.toStdString();
    EXPECT_EQ(NumberedName("/a/song.wav", 2), "/a/song (2).wav");
    EXPECT_EQ(NumberedName("/a.b/song", 3), "/a.b/song (3)");
}

// Where a row's output goes when the folder structure is kept: below the output folder by the
// source's path below its added folder, and never outside the output folder.
TEST(OutputPathsTest, KeptFolderPath)
{
    const std::vector<std::tuple<QString, QString, QString, QString>> cases = {
        // output folder, source folder, added folder, expected
        {"/out", "/m/Music/A/B/", "/m/Music", "/out/A/B"},
        {"/out/", "/m/Music/A/", "/m/Music/", "/out/A"},
        {"/out", "/m/Music/", "/m/Music", "/out"},          // directly in the added folder
        {"/out", "/m/Music/A/", "", "/out"},                // added on its own
        {"/out", "/m/Other/A/", "/m/Music", "/out"},        // not below the added folder
        {"/out", "/m/Musical/A/", "/m/Music", "/out"},      // a name that only starts alike
        {"/out", "/m/Music/../x/", "/m/Music", "/out"},     // climbs out
        {"/out", "/m/Music/..a/", "/m/Music", "/out/..a"},  // a name starting with dots
        {"/out", "/A/B/", "/", "/out/A/B"},                 // the root added
    };
    for (const auto& [output, source, added, expected] : cases)
        EXPECT_EQ(KeptFolderPath(output, source, added), expected) << source.toStdString() << " under " << added.toStdString();
}

TEST(OutputPathsTest, ReservesTheFirstFreeNameAndNeverTouchesWhatIsThere)
{
    const QString dir = QString::fromStdString(testenv::makeTempDir("names").string());
    writeFile(dir + "/song.wav", "mine");
    writeFile(dir + "/song (2).wav", "mine too");
    // A dangling link is taken as well: creating through it would write somewhere else.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(dir + "/song (3).wav").constData()), 0);

    const QString reserved = ReserveFreeName(dir + "/song.wav");

    EXPECT_EQ(reserved, dir + "/song (4).wav");
    EXPECT_EQ(readFile(reserved), QByteArray());
    EXPECT_EQ(readFile(dir + "/song.wav"), "mine");
    EXPECT_EQ(readFile(dir + "/song (2).wav"), "mine too");
    EXPECT_FALSE(QFile::exists("/nonexistent/target"));
    EXPECT_EQ(ReserveFreeName(dir + "/other.wav"), dir + "/other.wav");
}

// A name of the longest length the file system takes still gets its " (2)": the base name gives
// way, whole characters at a time.
TEST(OutputPathsTest, ANumberedNameIsShortenedToFitTheNameLimit)
{
    const QString dir = QString::fromStdString(testenv::makeTempDir("long").string());
    const QString base = QString(249, u'a') + QStringLiteral("\u00e9"); // 251 bytes in UTF-8
    const QString wanted = dir + u'/' + base + QStringLiteral(".wav");
    ASSERT_EQ(QFile::encodeName(base + QStringLiteral(".wav")).size(), 255);
    writeFile(wanted, "mine");

    const QString reserved = ReserveFreeName(wanted);

    EXPECT_EQ(reserved, dir + u'/' + QString(247, u'a') + QStringLiteral(" (2).wav"));
    EXPECT_TRUE(QFile::exists(reserved));
    EXPECT_EQ(readFile(wanted), "mine");
}

TEST(OutputPathsTest, AFolderThatCannotTakeTheFileGivesNoName)
{
    QString why;
    EXPECT_TRUE(ReserveFreeName("/nonexistent/folder/song.wav", &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(ReserveFreeName(QString(5000, u'a').prepend(u'/'), &why).isEmpty());
}

TEST(OutputPathsTest, SameFile)
{
    const QString dir = QString::fromStdString(testenv::makeTempDir("same").string());
    writeFile(dir + "/a.wav", "x");
    writeFile(dir + "/b.wav", "x");
    EXPECT_TRUE(IsSameFile(dir + "/a.wav", dir + "//a.wav"));
    EXPECT_FALSE(IsSameFile(dir + "/a.wav", dir + "/b.wav"));
    EXPECT_FALSE(IsSameFile(dir + "/a.wav", dir + "/missing.wav"));
}
