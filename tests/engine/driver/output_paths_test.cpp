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

// A staged output is hidden, plainly unfinished and unique; once whole it takes the first free
// name, and never the place of a file that is there (or appeared after staging), nor a link's.
TEST(OutputPathsTest, AStagedFileIsPublishedUnderTheFirstFreeNameAndNeverOverWhatIsThere)
{
    const QString dir = QString::fromStdString(testenv::makeTempDir("names").string());
    const QString staged = CreateStagedFile(dir + "/song.wav");
    const QString other = CreateStagedFile(dir + "/song.wav");
    ASSERT_FALSE(staged.isEmpty());
    EXPECT_NE(staged, other);
    EXPECT_TRUE(staged.startsWith(dir + "/.song.wav.")) << staged.toStdString();
    EXPECT_TRUE(staged.endsWith(".part")) << staged.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/song.wav")); // no placeholder under the final name
    writeFile(staged, "whole");
    writeFile(dir + "/song.wav", "mine");
    writeFile(dir + "/song (2).wav", "mine too");
    // A dangling link is taken as well: naming through it would write somewhere else.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(dir + "/song (3).wav").constData()), 0);

    EXPECT_EQ(PublishStagedFile(staged, dir + "/song.wav"), dir + "/song (4).wav");
    EXPECT_EQ(PublishStagedFile(other, dir + "/song.wav"), dir + "/song (5).wav");

    EXPECT_EQ(readFile(dir + "/song (4).wav"), "whole");
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_EQ(readFile(dir + "/song.wav"), "mine");
    EXPECT_EQ(readFile(dir + "/song (2).wav"), "mine too");
    EXPECT_FALSE(QFile::exists("/nonexistent/target"));
    EXPECT_EQ(PublishStagedFile(CreateStagedFile(dir + "/other.wav"), dir + "/other.wav"), dir + "/other.wav");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(".part"), QStringList());
}

// A name of the longest length the file system takes still gets its staged name and its " (2)":
// the base name gives way, whole characters at a time.
TEST(OutputPathsTest, ALongNameIsShortenedToFitTheNameLimit)
{
    const QString dir = QString::fromStdString(testenv::makeTempDir("long").string());
    const QString base = QString(249, u'a') + QStringLiteral("\u00e9"); // 251 bytes in UTF-8
    const QString wanted = dir + u'/' + base + QStringLiteral(".wav");
    ASSERT_EQ(QFile::encodeName(base + QStringLiteral(".wav")).size(), 255);
    writeFile(wanted, "mine");
    const QString staged = CreateStagedFile(wanted);
    ASSERT_FALSE(staged.isEmpty());
    EXPECT_TRUE(staged.endsWith(".part"));

    const QString published = PublishStagedFile(staged, wanted);

    EXPECT_EQ(published, dir + u'/' + QString(247, u'a') + QStringLiteral(" (2).wav"));
    EXPECT_TRUE(QFile::exists(published));
    EXPECT_EQ(readFile(wanted), "mine");
}

TEST(OutputPathsTest, AFolderThatCannotTakeTheFileGivesNoName)
{
    QString why;
    EXPECT_TRUE(CreateStagedFile("/nonexistent/folder/song.wav", &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    why.clear();
    EXPECT_TRUE(CreateStagedFile(QString(5000, u'a').prepend(u'/'), &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    // A staged file that went missing is named nowhere, and nothing appears under the name.
    const QString dir = QString::fromStdString(testenv::makeTempDir("gone").string());
    why.clear();
    EXPECT_TRUE(PublishStagedFile(dir + "/.gone.part", dir + "/song.wav", &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(dir + "/song.wav"));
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
