// The batch without a window: rows of its own, message-only windows, listeners. A driver converts
// the one row it is given; two pools in one process over one folder at once, as several jobs of
// wavory-convert run.

#include "batch_harness.h"

#include "engine/batch/batch_driver.h"
#include "engine/batch/batch_message_window.h"
#include "engine/batch/batch_pool.h"
#include "engine/batch/batch_test_access.h"
#include "engine/batch/row_state.h"
#include "engine/batch/stored_batch_settings.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace e2e {
namespace {

// Rows in a plain vector, as a host without a list keeps them.
class VectorRows final : public BatchRows {
public:
    struct Row {
        QString folder, name, state, reason;
        int track = 0;
    };
    std::vector<Row> rows;

    void add(const QString& path, int track = 0)
    {
        const QFileInfo info(path);
        rows.push_back(
            {info.absolutePath() + u'/', info.fileName(), QString::fromUtf16(item_state::kConvert), {}, track});
    }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    QString rowFolder(int row) const override { return rows.at(row).folder; }
    QString rowFileName(int row) const override { return rows.at(row).name; }
    QString rowState(int row) const override { return rows.at(row).state; }
    void setRowState(int row, QStringView state) override { rows.at(row).state = state.toString(); }
    void setRowReason(int row, const QString& reason) override { rows.at(row).reason = reason; }
    int rowTrack(int row) const override { return rows.at(row).track; }
};

// Everything a listener hears.
class Recorder final : public BatchListener {
public:
    std::vector<RowEnd> ends;
    std::vector<RowProgress> progress;
    QStringList states;
    int batchEnds = 0;
    // Runs as each progress is told, on the driver's thread: at an exact moment of the row.
    std::function<void(const RowProgress&)> whenProgressed;

    void rowStateChanged(int, const QString& state) override { states.push_back(state); }
    void rowProgressed(int, const RowProgress& p) override
    {
        progress.push_back(p);
        if (whenProgressed)
            whenProgressed(p);
    }
    void rowEnded(const RowEnd& end) override { ends.push_back(end); }
    void batchEnded() override { ++batchEnds; }
};

// One driver with everything it needs.
struct Batch {
    VectorRows rows;
    StoredBatchSettings settings;
    BatchDriver driver{rows, settings};
    BatchMessageWindow window{driver};
    Recorder recorder;
    Batch() { driver.AddListener(&recorder); }
};

// One pool of one engine with everything it needs.
struct Pool {
    VectorRows rows;
    StoredBatchSettings settings;
    BatchPool pool{rows, settings};
    Recorder recorder;
    Pool() { pool.AddListener(&recorder); }
};

// The driver converts the row it is given and no other: a second row is refused while one runs,
// Stop cancels the given row alone, and a row's end starts no row after it.
TEST_F(BatchTest, ADriverConvertsOnlyTheRowItIsGiven)
{
    Batch batch;
    batch.rows.add(copyOf("long.mp3"));
    batch.rows.add(copyOf("song.m4a"));
    batch.rows.add(path("missing.mp3"));

    batch.driver.Convert(0);
    ASSERT_EQ(batch.rows.rows[0].state, "running ...");
    batch.driver.Convert(1);
    EXPECT_EQ(batch.rows.rows[1].state, "convert");
    batch.driver.Stop();
    EXPECT_EQ(batch.recorder.batchEnds, 1);
    EXPECT_FALSE(batch.driver.IsRunning());
    EXPECT_EQ(batch.rows.rows[0].state, "cancel");
    EXPECT_EQ(batch.rows.rows[1].state, "convert");
    EXPECT_EQ(batch.rows.rows[2].state, "convert");

    batch.driver.Convert(1);
    ASSERT_TRUE(pumpUntil([&] { return batch.recorder.batchEnds == 2; }));
    ASSERT_EQ(batch.recorder.ends.size(), 2u);
    EXPECT_EQ(batch.recorder.ends[0].row, 0);
    EXPECT_EQ(batch.recorder.ends[0].outcome, RowOutcome::Cancelled);
    EXPECT_EQ(batch.recorder.ends[1].row, 1);
    EXPECT_EQ(batch.recorder.ends[1].outcome, RowOutcome::Done);
    EXPECT_EQ(batch.rows.rows[0].state, "cancel");
    EXPECT_EQ(batch.rows.rows[2].state, "convert");
    EXPECT_FALSE(QFile::exists(path("long.wav")));
}

// A row that is a track of an album image converts its span alone and is held to the span's
// length: the last track of an image cut short fails with its own figures. A WAV image in its own
// output place is decoded for a track, never taken whole as the track's WAV.
// A sheet naming image with tracks starting at each of the times ("00:01:00": one second in).
QString writeSheet(const QString& sheet, const QString& image, const QStringList& starts)
{
    QFile file(sheet);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QString text = QStringLiteral("FILE \"%1\" WAVE\n").arg(QFileInfo(image).fileName());
    for (int i = 0; i < starts.size(); ++i)
        text += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n").arg(i + 1, 2, 10, QChar(u'0')).arg(starts[i]);
    file.write(text.toUtf8());
    return sheet;
}

TEST_F(BatchTest, ARowThatIsATrackOfItsImageConvertsThatSpanAlone)
{
    constexpr qint64 kBytesPerSecond = 44100 * 4;
    const QString image = copyOf("song.wav");
    const QString cut = copyOf("song.wav", QStringLiteral("cut.wav"));
    {
        QFile file(cut);
        ASSERT_TRUE(file.resize(file.size() - kBytesPerSecond / 2)); // states 3 s, holds 2.5 s
    }
    const QString whole = writeSheet(path(QStringLiteral("whole.cue")), image, {"00:00:00", "00:01:00"});
    const QString shortened = writeSheet(path(QStringLiteral("short.cue")), cut, {"00:00:00", "00:01:00"});
    {
        Batch batch;
        batch.rows.add(whole, 1);
        batch.rows.add(shortened, 2);
        for (int row = 0; row < 2; ++row) {
            batch.driver.Convert(row);
            ASSERT_TRUE(pumpUntil([&] { return batch.recorder.ends.size() == std::size_t(row) + 1; }));
        }
        const RowEnd& first = batch.recorder.ends[0];
        ASSERT_EQ(first.outcome, RowOutcome::Done) << first.reason.toStdString();
        ASSERT_EQ(first.files.size(), 1);
        EXPECT_EQ(wavSamples(first.files[0]), wavSamples(image).left(kBytesPerSecond));
        // The last track of an image cut short states its share of the image, not the image's length.
        const RowEnd& last = batch.recorder.ends[1];
        EXPECT_EQ(last.outcome, RowOutcome::Failed);
        EXPECT_TRUE(last.reason.contains(QStringLiteral("only 1.5 of 2.0 s could be decoded")))
            << last.reason.toStdString();
    }
    useSettings({.encoder = kFlac});
    Batch batch;
    batch.rows.add(writeSheet(path(QStringLiteral("three.cue")), image, {"00:00:00", "00:01:00", "00:02:00"}), 2);
    batch.driver.Convert(0);
    ASSERT_TRUE(pumpUntil([&] { return batch.recorder.ends.size() == 1; }));
    ASSERT_EQ(batch.recorder.ends[0].outcome, RowOutcome::Done) << batch.recorder.ends[0].reason.toStdString();
    EXPECT_EQ(probe(path(QStringLiteral("02.flac")).toStdString(), "stream=duration_ts"), "44100");
}

TEST_F(BatchTest, TwoPoolsInOneFolderNeverShareANameAndReportEveryRow)
{
    const QString source = copyOf("song.flac");
    useSettings({.encoder = kAlpha});
    Pool first;
    Pool second;
    first.rows.add(source);
    second.rows.add(source);
    first.rows.add(path("missing.mp3"));

    first.pool.Begin(1);
    second.pool.Begin(1);
    ASSERT_TRUE(pumpUntil([&] { return first.recorder.batchEnds > 0 && second.recorder.batchEnds > 0; }));
    EXPECT_EQ(first.recorder.batchEnds, 1);
    EXPECT_EQ(second.recorder.batchEnds, 1);
    EXPECT_FALSE(first.pool.IsRunning());

    ASSERT_EQ(first.recorder.ends.size(), 2u);
    ASSERT_EQ(second.recorder.ends.size(), 1u);
    const RowEnd& a = first.recorder.ends[0];
    const RowEnd& b = second.recorder.ends[0];
    EXPECT_EQ(a.outcome, RowOutcome::Done);
    EXPECT_EQ(b.outcome, RowOutcome::Done);
    EXPECT_EQ(first.rows.rows[0].state, "done!");
    // Each driver's own WAV and output, under names of their own; together all four files.
    ASSERT_EQ(a.files.size(), 2);
    ASSERT_EQ(b.files.size(), 2);
    QStringList all = a.files + b.files;
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 4);
    for (const QString& file : all)
        EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
    EXPECT_TRUE(all.contains(path("song.wav")));
    EXPECT_TRUE(all.contains(path("song (2).wav")));

    // The row that cannot be decoded ends failed with its reason, kept beside its state too.
    const RowEnd& missing = first.recorder.ends[1];
    EXPECT_EQ(missing.row, 1);
    EXPECT_EQ(missing.outcome, RowOutcome::Failed);
    EXPECT_FALSE(missing.reason.isEmpty());
    EXPECT_EQ(first.rows.rows[1].reason, missing.reason);
    EXPECT_TRUE(missing.files.isEmpty());

    // Each stage told its progress; the texts went by as the list shows them.
    bool decoded = false, encoded = false;
    for (const RowProgress& p : first.recorder.progress) {
        decoded |= p.stage == RowStage::Decode && p.done > 0;
        encoded |= p.stage == RowStage::Encode && p.done > 0 && p.done <= p.total;
    }
    EXPECT_TRUE(decoded);
    EXPECT_TRUE(encoded);
    EXPECT_TRUE(first.recorder.states.contains("running ..."));
    EXPECT_TRUE(first.recorder.states.contains("encoding ..."));
}

// Another run sharing the folder puts its own file under the row's WAV name while the row encodes
// (the encoder goes on reading the row's WAV through its open descriptor). That file is not the
// row's: the row does not list it among the files it wrote, and it stays as the other run wrote it.
TEST_F(BatchTest, AFileAnotherRunPutsUnderTheRowsNameIsNotListedAsTheRows)
{
    const QString source = copyOf("song.flac");
    const QString wav = path("song.wav");
    const QByteArray theirs("another run's file");
    useSettings({.encoder = kAlpha, .deleteWav = 0});
    Batch batch;
    batch.rows.add(source);
    bool replaced = false;
    batch.recorder.whenProgressed = [&](const RowProgress& p) {
        if (replaced || p.stage != RowStage::Encode || p.done == 0)
            return;
        replaced = true;
        ASSERT_TRUE(QFile::remove(wav));
        QFile other(wav);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        other.write(theirs);
    };

    batch.driver.Convert(0);
    ASSERT_TRUE(pumpUntil([&] { return batch.recorder.batchEnds > 0; }));

    ASSERT_TRUE(replaced);
    ASSERT_EQ(batch.recorder.ends.size(), 1u);
    const RowEnd& end = batch.recorder.ends[0];
    EXPECT_EQ(end.outcome, RowOutcome::Done);
    ASSERT_EQ(end.files.size(), 1) << end.files.join(u' ').toStdString();
    EXPECT_NE(end.files[0], wav);
    EXPECT_TRUE(end.files[0].startsWith(path("song."))) << end.files[0].toStdString();
    EXPECT_EQ(contents(wav), theirs);
}

// Stop while one pool decodes: its row and the rows after it read "cancel", the partial WAV goes,
// a late message of the stopped batch changes nothing, and the other pool is untouched.
TEST_F(BatchTest, StoppingOnePoolLeavesTheOtherRunning)
{
    const QString longSource = copyOf("long.mp3");
    const QString song = copyOf("song.m4a");
    Pool stopped;
    Pool running;
    stopped.rows.add(longSource);
    stopped.rows.add(song);
    running.rows.add(song);

    stopped.pool.Begin(1);
    running.pool.Begin(1);
    ASSERT_EQ(stopped.rows.rows[0].state, "running ...");
    BatchMessageWindow* const window = BatchTestAccess::windowOf(stopped.pool, 0);
    ASSERT_NE(window, nullptr);
    const QString partial = BatchTestAccess::wavPathOf(stopped.pool, 0);
    ASSERT_TRUE(QFile::exists(partial)) << partial.toStdString();
    stopped.pool.Stop();
    EXPECT_EQ(stopped.recorder.batchEnds, 1);
    EXPECT_EQ(stopped.rows.rows[0].state, "cancel");
    EXPECT_EQ(stopped.rows.rows[1].state, "cancel");
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_FALSE(QFile::exists(path("long.wav")));
    // A completion of the stopped decode arriving late.
    ::PostMessageW(window->GetSafeHwnd(), WM_DECODE_EVENT, 0, 0);

    ASSERT_TRUE(pumpUntil([&] { return running.recorder.batchEnds > 0; }));
    EXPECT_EQ(running.rows.rows[0].state, "done!");
    EXPECT_EQ(stopped.rows.rows[0].state, "cancel");
    EXPECT_EQ(stopped.recorder.ends.size(), 2u);
    EXPECT_EQ(stopped.recorder.batchEnds, 1);
}

} // namespace
} // namespace e2e
