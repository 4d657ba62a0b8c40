// Output names from tags and outputs that are there, through whole batches in the window: names
// made from each source's tags, a batch run again converting only what is new, numbered copies
// without skip, the pattern below kept folders.

#include "e2e/batch_harness.h"
#include "settings/app_settings.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <vector>

using namespace e2e;

namespace {

class OutputNamesTest : public BatchTest {
protected:
    // A short FLAC source named name in this test's folder with artist and title tags.
    QString tagged(const QString& name, const std::string& artist, const std::string& title)
    {
        const std::filesystem::path medium =
            testenv::sharedMedia("-f lavfi -i sine=frequency=440:duration=0.5 -ac 2 -metadata 'artist=" + artist
                                     + "' -metadata 'title=" + title + "'",
                                 "flac");
        const QString target = path(name);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QString::fromStdString(medium.string()), target));
        return target;
    }
    // The settings, with a name pattern and what to do with outputs that are there.
    void useNaming(Settings settings, const QString& pattern, DWORD existingOutput)
    {
        useSettings(settings);
        WriteStringValues(AppSettings::KeyPath, {{AppSettings::NamePattern, pattern.toStdU16String()}});
        WriteDwordValues(AppSettings::KeyPath, {{AppSettings::ExistingOutput, existingOutput}});
    }
    void convert()
    {
        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());
    }
};

} // namespace

// With skip, Begin Convert on the same rows again skips each row whose output is there (no WAV is
// made for it) and converts the row that is new; the outputs already there stay as they were.
TEST_F(OutputNamesTest, RunAgainWithSkipOnlyWhatIsNewIsConverted)
{
    QDir().mkpath(path("Out"));
    useNaming({.folderOpt = 1, .folder = path("Out"), .encoder = kLame, .deleteWav = 0, .filesAtOnce = 2},
              QStringLiteral("<artist>/<title>"), 1);
    addRow(tagged(QStringLiteral("a.flac"), "Ada Lark", "First"));
    addRow(tagged(QStringLiteral("b.flac"), "Ada Lark", "Second"));
    convert();
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(filesBelow(path("Out")),
              QStringList({"Ada Lark/First.mp3", "Ada Lark/First.wav", "Ada Lark/Second.mp3", "Ada Lark/Second.wav"}));
    const QByteArray first = contents(path("Out/Ada Lark/First.mp3"));
    // The WAV goes: only the encoded file counts as the row's output.
    QFile::remove(path("Out/Ada Lark/First.wav"));

    addRow(tagged(QStringLiteral("c.flac"), "Ada Lark", "Third"));
    setState(0, QStringLiteral("convert"));
    setState(1, QStringLiteral("convert"));
    convert();
    EXPECT_EQ(state(0), "skip");
    EXPECT_EQ(frame->RowReason(0), "already converted: " + path("Out/Ada Lark/First.mp3"));
    EXPECT_EQ(state(1), "skip");
    EXPECT_EQ(state(2), "done!");
    EXPECT_EQ(filesBelow(path("Out")), QStringList({"Ada Lark/First.mp3", "Ada Lark/Second.mp3", "Ada Lark/Second.wav",
                                                    "Ada Lark/Third.mp3", "Ada Lark/Third.wav"}));
    EXPECT_EQ(contents(path("Out/Ada Lark/First.mp3")), first);

    // With numbers the same rows give numbered copies; the WAV and its encoded file share a name.
    useNaming({.folderOpt = 1, .folder = path("Out"), .encoder = kLame, .deleteWav = 1},
              QStringLiteral("<artist>/<title>"), 0);
    setState(0, QStringLiteral("convert"));
    convert();
    EXPECT_EQ(state(0), "done!");
    EXPECT_TRUE(QFile::exists(path("Out/Ada Lark/First (2).mp3")));
    EXPECT_FALSE(QFile::exists(path("Out/Ada Lark/First (2).wav")));
    EXPECT_EQ(contents(path("Out/Ada Lark/First.mp3")), first);
}

// With kept folders the pattern's folders go below the kept ones.
TEST_F(OutputNamesTest, ThePatternAppliesBelowKeptFolders)
{
    QDir().mkpath(path("Out"));
    tagged(QStringLiteral("Music/Live/x.flac"), "Ada Lark", "Encore");
    tagged(QStringLiteral("Music/y.flac"), "Bo", "Intro");
    useNaming({.folderOpt = 1, .folder = path("Out"), .keepFolders = 1}, QStringLiteral("<artist>/<title>"), 0);
    frame->addFolders({path("Music")});
    ASSERT_TRUE(pumpUntil([this] { return !frame->m_searchThread.load() && rowCount() == 2; }));
    convert();
    EXPECT_EQ(filesBelow(path("Out")), QStringList({"Bo/Intro.wav", "Live/Ada Lark/Encore.wav"}));
}

// With skip, a name another converter takes while the row decodes: the row ends "skip", the other
// file stays, and nothing of this row remains (no numbered copy, no staged file); with the tag step
// and without it.
TEST_F(OutputNamesTest, WithSkipANameTakenMeanwhileLeavesNoCopy)
{
    for (const unsigned copyTags : {0u, 1u}) {
        SCOPED_TRACE(copyTags);
        QDir(path("Out")).removeRecursively();
        QDir().mkpath(path("Out"));
        useNaming({.folderOpt = 1, .folder = path("Out"), .copyTags = copyTags}, QStringLiteral("<title>"), 1);
        const int row = addRow(tagged(QStringLiteral("a.flac"), "Ada Lark", "First"));
        const QString theirs = path("Out/First.wav");
        frame->beforeMessage = [&](UINT msg, WPARAM, LPARAM) {
            if (msg != WM_DECODE_EVENT || QFile::exists(theirs))
                return;
            QFile other(theirs);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("theirs");
        };
        convert();
        frame->beforeMessage = nullptr;
        EXPECT_EQ(state(row), "skip");
        EXPECT_EQ(frame->RowReason(row), "already converted: " + theirs);
        EXPECT_EQ(filesBelow(path("Out")), QStringList({"First.wav"}));
        EXPECT_EQ(contents(theirs), "theirs");
    }
}
