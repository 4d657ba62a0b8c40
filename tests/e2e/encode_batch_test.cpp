// Whole batches that encode: to MP3 and APE through the real plug-ins, WAV sources, and the rules
// that keep the user's files safe.

#include "e2e/batch_harness.h"
#include "encoders/mp3/plugin_settings.h"
#include "platform/media/media_fixtures.h"
#include "platform/registry/registry.h"
#include "platform/shell/native_path.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <filesystem>
#include <set>

using namespace e2e;

namespace {

void setMp3BitRate(DWORD bitsPerSecond)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, brisklet::SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, brisklet::OutputBpsValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bitsPerSecond),
                   sizeof bitsPerSecond);
    RegCloseKey(key);
}

// What the alpha test plug-in writes for 16-bit stereo at 44.1 kHz: a line with the format, then
// every byte it was given.
QByteArray alphaOutput(const QByteArray& samples)
{
    return QByteArray("44100 16 2\n") + samples;
}

QByteArray ffmpegSamples(const QString& source)
{
    const auto pcm = fixtures::ffmpegPcm(source.toStdString(), "s16le");
    return QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size()));
}

} // namespace

TEST_F(BatchTest, ToMp3WithAndWithoutDeletingTheWav)
{
    setMp3BitRate(128000);
    for (unsigned deleteWav : {0u, 1u}) {
        SCOPED_TRACE(deleteWav);
        const QString folder = path(QStringLiteral("delete%1").arg(deleteWav));
        QDir().mkpath(folder);
        const QString source = copyOf("song.flac", QStringLiteral("delete%1/song.flac").arg(deleteWav));
        useSettings({.encoder = kLame, .deleteWav = deleteWav});
        const int row = addRow(source);

        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());

        EXPECT_EQ(state(row), "done!");
        EXPECT_EQ(QFile::exists(folder + "/song.wav"), deleteWav == 0);
        const std::filesystem::path mp3 = (folder + "/song.mp3").toStdString();
        ASSERT_TRUE(std::filesystem::exists(mp3));
        EXPECT_EQ(probe(mp3, "stream=bit_rate"), "128000");
        EXPECT_NEAR(std::stod(probe(mp3, "format=duration")), 3.0, 0.1);
        EXPECT_EQ(probe(mp3, "stream=sample_rate"), "44100");
    }
}

TEST_F(BatchTest, ToApeWithAndWithoutDeletingTheWav)
{
    for (unsigned deleteWav : {0u, 1u}) {
        SCOPED_TRACE(deleteWav);
        const QString folder = path(QStringLiteral("delete%1").arg(deleteWav));
        QDir().mkpath(folder);
        const QString source = copyOf("song.m4a", QStringLiteral("delete%1/song.m4a").arg(deleteWav));
        useSettings({.encoder = kApe, .deleteWav = deleteWav});
        const int row = addRow(source);

        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());

        EXPECT_EQ(state(row), "done!");
        EXPECT_EQ(QFile::exists(folder + "/song.wav"), deleteWav == 0);
        // The APE file decodes to exactly the samples the WAV file held (the source's decode).
        EXPECT_EQ(ffmpegSamples(folder + "/song.ape"), ffmpegSamples(source));
        if (deleteWav == 0) {
            EXPECT_EQ(wavSamples(folder + "/song.wav"), ffmpegSamples(source));
        }
    }
}

// The FLAC, Opus and Vorbis plug-ins in a whole batch: FLAC gives back the WAV's very samples,
// Opus and Vorbis the source's length at their rate; the batch's WAV is deleted as asked.
TEST_F(BatchTest, ToFlacOpusAndVorbis)
{
    struct Case {
        QString encoder;
        const char* extension;
        const char* rate;
    };
    const QString source = copyOf("song.m4a");
    for (const Case& c : {Case{kFlac, "flac", "44100"}, Case{kOpus, "opus", "48000"}, Case{kVorbis, "ogg", "44100"}}) {
        SCOPED_TRACE(c.extension);
        useSettings({.encoder = c.encoder, .deleteWav = 1});
        const int row = addRow(source);

        command(ID_BEGIN_CONVERT);
        ASSERT_TRUE(waitForBatchEnd());

        EXPECT_EQ(state(row), "done!");
        EXPECT_FALSE(QFile::exists(path("song.wav")));
        const QString out = path(QStringLiteral("song.") + c.extension);
        EXPECT_EQ(probe(out.toStdString(), "stream=sample_rate"), c.rate);
        EXPECT_NEAR(std::stod(probe(out.toStdString(), "format=duration")), 3.0, 0.05);
        if (c.encoder == kFlac) {
            EXPECT_EQ(ffmpegSamples(out), ffmpegSamples(source));
        }
    }
}

// song.mp3 encoded to MP3 beside itself: the source is never written over.
TEST_F(BatchTest, AnOutputNamedLikeTheSourceGivesWayToTheNextFreeName)
{
    const QString source = copyOf("song.mp3");
    const QByteArray original = contents(source);
    useSettings({.encoder = kLame, .deleteWav = 1});
    addRow(source);

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(contents(source), original);
    EXPECT_TRUE(QFile::exists(path("song (2).mp3")));
    EXPECT_NEAR(std::stod(probe(path("song (2).mp3").toStdString(), "format=duration")), 3.0, 0.1);
    EXPECT_FALSE(QFile::exists(path("song.wav"))); // the batch's own WAV, deleted as asked
}

// A WAV source beside its output is encoded from itself, from its real "data" chunk (the ffmpeg
// tool puts a LIST chunk before it), whatever the letter case of its extension; with no encoder it
// is skipped. The user's file is never deleted, whatever "DeleteWAV" says.
TEST_F(BatchTest, AWavSourceIsEncodedFromItselfAndNeverDeleted)
{
    const QString source = copyOf("song.wav", "SONG.WAV");
    const QByteArray original = contents(source);
    const QByteArray samples = wavSamples(source);
    ASSERT_GT(samples.size(), 500000);

    useSettings({.deleteWav = 1});
    addRow(source);
    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "skip");
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files), QStringList{"SONG.WAV"});

    useSettings({.encoder = kAlpha, .deleteWav = 1});
    setState(0, "convert");
    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "encoding ...");
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(contents(path("SONG.alpha")), alphaOutput(samples));
    EXPECT_EQ(contents(source), original);
    QStringList files = QDir(m_dir).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"SONG.WAV", "SONG.alpha"}));
}

// With an output folder, a WAV source is decoded into that folder like any other source.
TEST_F(BatchTest, AWavSourceWithAnOutputFolderIsDecodedIntoIt)
{
    const QString out = path("out");
    QDir().mkpath(out);
    const QString source = copyOf("song.wav");
    const QByteArray original = contents(source);
    useSettings({.folderOpt = 1, .folder = out, .encoder = kAlpha, .deleteWav = 0});
    addRow(source);

    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "running ...");
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(wavSamples(out + "/song.wav"), wavSamples(source));
    EXPECT_EQ(contents(out + "/song.alpha"), alphaOutput(wavSamples(source)));
    EXPECT_EQ(contents(source), original);
}

// A WAV whose samples are no integer PCM goes through the decode stage: the result is a WAV of its
// own next to it, and that is what is encoded, into a file named after the source.
TEST_F(BatchTest, AFloatWavIsDecodedLikeAnyOtherSource)
{
    const QString source = copyOf("float.wav");
    const QByteArray original = contents(source);
    useSettings({.encoder = kAlpha});
    addRow(source);

    command(ID_BEGIN_CONVERT);
    EXPECT_EQ(state(0), "running ...");
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    const QByteArray decoded = wavSamples(path("float (2).wav"));
    EXPECT_EQ(decoded, ffmpegSamples(source));
    EXPECT_EQ(contents(path("float.alpha")), alphaOutput(decoded));
    EXPECT_FALSE(QFile::exists(path("float (2).alpha")));
    EXPECT_EQ(contents(source), original);
}

// An empty "Encoder" means no encoding; a name no installed plug-in has is a failure, and the WAV
// file the batch wrote stays.
TEST_F(BatchTest, EncoderSettingEmptyOrNotInstalled)
{
    const QString flac = copyOf("song.flac");
    const QString wav = copyOf("song.wav", "own.wav");
    const QByteArray original = contents(wav);
    addRow(flac);
    addRow(wav);

    useSettings({.encoder = QString(), .deleteWav = 1});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "skip");
    EXPECT_TRUE(QFile::exists(path("song.wav")));

    useSettings({.encoder = QStringLiteral("No Such Encoder"), .deleteWav = 1});
    setState(0, "convert");
    setState(1, "convert");
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(state(1), "failed");
    EXPECT_TRUE(QFile::exists(path("song (2).wav")));
    EXPECT_EQ(contents(wav), original);
}

// An encoder that writes nothing fails its row: the WAV file the batch wrote stays although
// "DeleteWAV" is on, no empty output is left behind, and the batch goes on with the next row.
TEST_F(BatchTest, AnEncoderThatWritesNothingFailsTheRowAndKeepsTheWav)
{
    addRow(copyOf("song.flac"));
    addRow(copyOf("song.m4a", "next.m4a"));
    useSettings({.encoder = kBeta, .deleteWav = 1});

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(state(1), "failed");
    EXPECT_EQ(wavSamples(path("song.wav")), ffmpegSamples(path("song.flac")));
    EXPECT_TRUE(QFile::exists(path("next.wav")));
    EXPECT_FALSE(QFile::exists(path("song.beta")));
    EXPECT_FALSE(QFile::exists(path("next.beta")));
}

// A name that is not UTF-8 (Latin-1, from an old disk), as a folder search reads it from the disk:
// the row converts, and the WAV and the MP3 take the source's bytes, not a lookalike name.
TEST_F(BatchTest, ANameThatIsNotUtf8KeepsItsBytes)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_dir.toStdString()) / "m\xfcsic";
    fs::create_directories(folder);
    fs::copy_file(media("song.flac"), folder / "caf\xe9.flac");
    useSettings({.encoder = kLame, .deleteWav = 0});
    const int row = addRow(shell::pathFromNative((folder / "caf\xe9.flac").native()));

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(row), "done!");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    EXPECT_EQ(names, (std::set<std::string>{"caf\xe9.flac", "caf\xe9.mp3", "caf\xe9.wav"}));
    const auto wav = fixtures::parseWav(fixtures::readAll(folder / "caf\xe9.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(media("song.flac"), "s16le"));
    EXPECT_NEAR(std::stod(probe(folder / "caf\xe9.mp3", "format=duration")), 3.0, 0.1);
}
