// Media to WAV through the real frame: beside the source and into a chosen folder, the rows' texts,
// what the WAV files hold, and names that are taken already.

#include "e2e/batch_harness.h"
#include "engine/batch/batch_test_access.h"
#include "platform/media/media_fixtures.h"

#include <QDir>
#include <QFile>

using namespace e2e;

namespace {

// The WAV file's samples equal ffmpeg's own decode of the source.
void expectDecodedFrom(const QString& wavPath, const std::filesystem::path& source)
{
    const auto wav = fixtures::parseWav(fixtures::readAll(wavPath.toStdString()));
    ASSERT_TRUE(wav) << wavPath.toStdString();
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->channels, source.filename() == "clip.mp4" ? 1 : 2);
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(source, "s16le")) << wavPath.toStdString();
}

const char* const kSources[] = {"song.mp3", "song.flac", "song.m4a", "clip.mp4"};

} // namespace

TEST_F(BatchTest, MediaToWavBesideTheSource)
{
    std::vector<QString> sources;
    for (const char* medium : kSources) {
        const QString folder = path(QString::fromLatin1(medium).replace('.', '_'));
        QDir().mkpath(folder);
        sources.push_back(copyOf(medium, QString::fromLatin1(medium).replace('.', '_') + "/" + medium));
        addRow(sources.back());
    }

    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "running ...");
    EXPECT_FALSE(enabled(ID_BEGIN_CONVERT));
    EXPECT_TRUE(enabled(ID_STOP_CONVERT));
    ASSERT_TRUE(waitForBatchEnd());

    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(kSources[i]);
        EXPECT_EQ(state(static_cast<int>(i)), "done!");
        const QString base = sources[i].left(sources[i].lastIndexOf('.'));
        expectDecodedFrom(base + ".wav", media(kSources[i]));
    }
    EXPECT_TRUE(enabled(ID_BEGIN_CONVERT));
    EXPECT_FALSE(enabled(ID_STOP_CONVERT));
}

TEST_F(BatchTest, MediaToWavIntoTheChosenFolder)
{
    const QString out = path("out");
    QDir().mkpath(out);
    useSettings({.folderOpt = 1, .folder = out});
    for (const char* medium : kSources)
        addRow(copyOf(medium));

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(state(i), "done!") << kSources[i];
    EXPECT_FALSE(QFile::exists(path("song.wav")));
    EXPECT_FALSE(QFile::exists(path("clip.wav")));
    // song.mp3, song.flac and song.m4a share a base name: the first takes it, the others the next.
    expectDecodedFrom(out + "/song.wav", media("song.mp3"));
    expectDecodedFrom(out + "/song (2).wav", media("song.flac"));
    expectDecodedFrom(out + "/song (3).wav", media("song.m4a"));
    expectDecodedFrom(out + "/clip.wav", media("clip.mp4"));
}

// Nothing is written over: a WAV of that name beside the source (here the user's own) stays, and
// the new one takes the first free name.
TEST_F(BatchTest, ATakenWavNameGivesWayToTheNextFreeOne)
{
    const QString source = copyOf("song.flac");
    QFile own(path("song.wav"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("the user's own song.wav");
    own.close();
    addRow(source);

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    QFile kept(path("song.wav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own song.wav");
    expectDecodedFrom(path("song (2).wav"), media("song.flac"));
}

// Decode progress: the running total of bytes written, in KiB, with " KB copied".
TEST_F(BatchTest, DecodeProgressShowsTheRunningTotalInKiB)
{
    addRow(copyOf("long.mp3"));
    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    // Sent, so they run now, before anything the filter itself has posted.
    BatchTestAccess::windowOf(frame->batch(), 0)->SendMessage(WM_DECODE_PROGRESS, 0, 1000);
    EXPECT_EQ(state(0), "0 KB copied");
    frame->OnStopConvert();

    setState(0, "convert");
    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    const std::pair<LPARAM, const char*> steps[] = {{4096, "4 KB copied"},
                                                    {4096, "8 KB copied"},
                                                    {2048, "10 KB copied"}};
    for (const auto& [bytes, shown] : steps) {
        BatchTestAccess::windowOf(frame->batch(), 0)->SendMessage(WM_DECODE_PROGRESS, 0, bytes);
        EXPECT_EQ(state(0), shown);
    }
    // The filter's own messages carry on from there, and the decode completes.
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
}
