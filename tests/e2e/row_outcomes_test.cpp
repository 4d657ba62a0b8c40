// What a row ends with, and why: the reason kept beside each failed row (its tip, the status bar),
// and sources that are short, damaged, empty or already WAV files.

#include "app/list/file_entry.h"
#include "e2e/batch_harness.h"
#include "platform/media/media_fixtures.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QStatusBar>

#include <unistd.h>

using namespace e2e;

namespace {

// The canonical 44-byte header of 16-bit stereo at 44100 Hz, with dataSize in its data chunk.
QByteArray wavHeader(quint32 dataSize, quint32 riffSize)
{
    QByteArray h;
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xFF); };
    auto le16 = [&](quint16 v) { h += char(v & 0xFF); h += char(v >> 8); };
    h += "RIFF"; le32(riffSize); h += "WAVE";
    h += "fmt "; le32(16); le16(1); le16(2); le32(44100); le32(44100 * 4); le16(4); le16(16);
    h += "data"; le32(dataSize);
    return h;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Every failed row keeps a one-line reason: the row's tip, and the status bar when it is selected.
TEST_F(BatchTest, AFailedRowKeepsItsReasonAsTipAndInTheStatusBar)
{
    writeFile(path("notes.mp3"), "plain words, no audio\n");
    addRow(path("missing.flac"));
    addRow(path("notes.mp3"));
    addRow(copyOf("song.mp3"));
    addRow(copyOf("clip.mp4"));
    useSettings({.encoder = QStringLiteral("Nope Encoder")});
    ASSERT_TRUE(QFile::remove(path("missing.flac")) || !QFile::exists(path("missing.flac")));
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    const struct {
        int row;
        QString reason;
    } cases[] = {
        {0, "the file does not exist"},
        {2, "encoder 'Nope Encoder' is not installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(state(c.row), "failed");
        EXPECT_EQ(frame->RowReason(c.row), c.reason);
    }
    EXPECT_EQ(state(1), "failed");
    EXPECT_FALSE(frame->RowReason(1).isEmpty());
    // The decoded WAV stays for the user when only the encoder is missing.
    EXPECT_TRUE(QFile::exists(path("song.wav")));

    auto* view = qobject_cast<QAbstractItemView*>(frame->m_wndView.m_list.widget());
    ASSERT_TRUE(view);
    // The view learns of appended rows a moment after the list has them; a quick batch ends first.
    ASSERT_TRUE(pumpUntil([&] { return view->model()->rowCount() == 4; }));
    EXPECT_EQ(view->model()->index(2, ColumnStats).data(Qt::ToolTipRole).toString(),
              "encoder 'Nope Encoder' is not installed");
    frame->m_wndView.m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(frame->m_wndStatusBar.statusBar()->currentMessage(), frame->RowReason(1));

    // Begin Convert again with a real encoder: a row that starts over loses its old reason.
    useSettings({.encoder = kAlpha});
    setState(2, "convert");
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(2), "done!");
    EXPECT_TRUE(frame->RowReason(2).isEmpty());
}

// An encoder that writes nothing: the row fails with that reason and keeps its WAV.
TEST_F(BatchTest, AnEncoderThatWritesNothingIsTheReason)
{
    addRow(copyOf("song.flac"));
    useSettings({.encoder = kBeta, .deleteWav = 1});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_FALSE(frame->RowReason(0).isEmpty());
    EXPECT_TRUE(QFile::exists(path("song.wav")));
}

// A recorder stopped before finishing its header leaves a data size of 0: the samples run to the
// end of the file, as the ffmpeg tool reads them, and the encode gets them all.
TEST_F(BatchTest, AWavWhoseDataSizeIsZeroIsReadToItsEnd)
{
    const QByteArray samples = wavSamples(QString::fromStdString(media("song.wav").string()));
    writeFile(path("rec.wav"), wavHeader(0, 0) + samples);
    addRow(path("rec.wav"));
    useSettings({.encoder = kAlpha});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(contents(path("rec.alpha")), QByteArray("44100 16 2\n") + samples);
}

// A WAV holding no audio at all fails (never "done!" with an output of nothing), whether it is
// encoded in place or decoded elsewhere; no file is left behind. Without an encoder, a WAV in its
// own place is skipped.
TEST_F(BatchTest, AWavWithNoAudioFailsAndLeavesNothing)
{
    writeFile(path("empty.wav"), wavHeader(0, 36));
    addRow(path("empty.wav"));
    useSettings({.encoder = kAlpha});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_TRUE(frame->RowReason(0).contains("no audio")) << frame->RowReason(0).toStdString();
    EXPECT_EQ(filesIn(m_dir), QStringList{"empty.wav"});

    const QString out = m_dir + "/out";
    ASSERT_TRUE(QDir().mkdir(out));
    useSettings({.folderOpt = 1, .folder = out, .encoder = kAlpha});
    setState(0, "convert");
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(frame->RowReason(0), "the file holds no audio");
    EXPECT_TRUE(filesIn(out).isEmpty());

    useSettings({});
    setState(0, "convert");
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "skip");
}

// A WAV source that is not integer PCM, with no encoder chosen: "skip", nothing written.
TEST_F(BatchTest, AFloatWavWithoutAnEncoderIsSkipped)
{
    const QByteArray original = contents(copyOf("float.wav"));
    addRow(path("float.wav"));
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "skip");
    EXPECT_EQ(filesIn(m_dir), QStringList{"float.wav"});
    EXPECT_EQ(contents(path("float.wav")), original);
}

// The encoded file is named after the source, not after the numbered WAV the user's own WAV
// forced: song.flac beside the user's song.wav gives song.alpha.
TEST_F(BatchTest, TheOutputIsNamedFromTheSourceNotFromANumberedWav)
{
    const QByteArray users = contents(copyOf("song.wav"));
    addRow(copyOf("song.flac"));
    useSettings({.encoder = kAlpha, .deleteWav = 1});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(filesIn(m_dir), (QStringList{"song.alpha", "song.flac", "song.wav"}));
    EXPECT_EQ(contents(path("song.wav")), users);
}

// Short and damaged sources are judged by what decoded: a cut MP3 and a FLAC whose frames mostly
// fail both end "failed", saying how much decoded, and keep (and name) what did.
TEST_F(BatchTest, ASourceThatDecodesShortFailsAndKeepsWhatDecoded)
{
    ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i sine=frequency=440:duration=10 -ac 2 -c:a libmp3lame -b:a 128k "
                                 + fixtures::q(path("cut.mp3").toStdString())));
    QByteArray mp3 = contents(path("cut.mp3"));
    mp3.truncate(mp3.size() * 95 / 100);
    writeFile(path("cut.mp3"), mp3);

    ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i sine=frequency=523:duration=3 -ac 2 -c:a flac -sample_fmt s16 "
                                 + fixtures::q(path("bad.flac").toStdString())));
    QByteArray flac = contents(path("bad.flac"));
    // Frames from a third of the file on are damaged: their checksums fail.
    for (qsizetype i = flac.size() * 3 / 10; i < flac.size(); i += 7)
        flac[i] = static_cast<char>(flac[i] ^ 0x5A);
    writeFile(path("bad.flac"), flac);

    addRow(path("cut.mp3"));
    addRow(path("bad.flac"));
    useSettings({.encoder = kAlpha, .deleteWav = 1});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "failed");
    const QString cut = frame->RowReason(0);
    EXPECT_TRUE(cut.startsWith("only 9.") && cut.contains("of 10.0 s could be decoded")) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith("; kept: cut.wav, cut.alpha")) << cut.toStdString();
    EXPECT_TRUE(QFile::exists(path("cut.wav")));
    EXPECT_TRUE(QFile::exists(path("cut.alpha")));

    EXPECT_EQ(state(1), "failed");
    const QString bad = frame->RowReason(1);
    EXPECT_TRUE(bad.startsWith("only ") && bad.contains("of 3.0 s could be decoded")) << bad.toStdString();
    EXPECT_TRUE(QFile::exists(path("bad.wav")));
}

// A WAV whose data chunk declares more than the file holds is judged like any short source: the
// part present is encoded and kept, and the row fails saying how much of the stated length there was.
TEST_F(BatchTest, AWavCutShortOfItsDataChunkFailsAndKeepsWhatItHolds)
{
    const QByteArray samples = wavSamples(QString::fromStdString(media("song.wav").string())).left(44100 * 4 / 3);
    writeFile(path("cut.wav"), wavHeader(44100 * 4 * 10, 36 + 44100 * 4 * 10) + samples);
    addRow(path("cut.wav"));
    useSettings({.encoder = kAlpha});
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "failed");
    EXPECT_EQ(frame->RowReason(0), "only 0.3 of 10.0 s could be decoded; kept: cut.wav, cut.alpha");
    EXPECT_EQ(contents(path("cut.alpha")), QByteArray("44100 16 2\n") + samples);
}

// A source that cannot be opened says why in the system's words: a folder that became a file after
// its row was added (here while the row before decodes), a loop of links.
TEST_F(BatchTest, ASourceThatCannotBeOpenedNamesTheSystemsReason)
{
    ASSERT_TRUE(QDir(m_dir).mkpath("first") && QDir(m_dir).mkpath("gone") && QDir(m_dir).mkpath("out"));
    useSettings({.folderOpt = 1, .folder = path("out")});
    const QString first = copyOf("long.mp3", "first/long.mp3");
    const QString gone = copyOf("song.flac", "gone/song.flac");
    ASSERT_EQ(::symlink("b.flac", path("a.flac").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("a.flac", path("b.flac").toLocal8Bit().constData()), 0);
    addRow(first);
    addRow(gone);
    addRow(path("a.flac"));
    bool replaced = false;
    frame->beforeMessage = [&](UINT msg, WPARAM, LPARAM) {
        if (msg != WM_DECODE_PROGRESS || replaced)
            return;
        replaced = QDir(path("gone")).removeRecursively();
        writeFile(path("gone"), "now a file");
    };
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "failed");
    EXPECT_EQ(frame->RowReason(1), "cannot open the file: Not a directory");
    EXPECT_EQ(state(2), "failed");
    EXPECT_EQ(frame->RowReason(2), "cannot open the file: Too many levels of symbolic links");
}
