// The encode stage on its own: WAV files written by the test, the recording encoder, the worker's
// body run on the test thread (and once on its own thread).

#include "engine/driver/encode_worker.h"
#include "engine/driver/output_paths.h"
#include "engine/driver/recording_encoder.h"
#include "engine/driver/wav_layout.h"
#include "engine/driver/wav_fixture.h"
#include "platform/ui/messagebox.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <gtest/gtest.h>

#include <future>

using namespace drivertest;

namespace {

struct ShownState {
    int row;
    QString text;
    std::size_t blocksWritten; // WriteStream calls made when it was shown
};

class EncodeWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = QString::fromStdString(testenv::makeTempDir("encode").string()); }

    QString path(const QString& name) const { return m_dir + u'/' + name; }

    // Runs the worker's body on wavPath with a fresh recording encoder; the row is 7.
    EncodeOutcome encode(const QString& wavPath, EncoderBehaviour behaviour = {}, const QString& tagSource = {})
    {
        m_log = std::make_shared<EncoderLog>();
        m_job = std::make_unique<EncodeJob>();
        m_job->wavPath = wavPath;
        m_job->tagSource = tagSource;
        m_job->outputBase = m_outputBase;
        m_job->encoder = CRecordingEncoder::make(m_log, std::move(behaviour));
        m_job->row = 7;
        m_job->writeState = [this](int row, const QString& text) {
            m_shown.push_back({row, text, m_log->lengths.size()});
        };
        return RunEncode(*m_job);
    }

    QString m_dir;
    QString m_outputBase;
    std::shared_ptr<EncoderLog> m_log;
    std::unique_ptr<EncodeJob> m_job;
    std::vector<ShownState> m_shown;
};

struct ProgressCase {
    int sampleBytes;
    std::vector<long> lengths;
    // Each percentage shown, with the number of blocks passed by then.
    std::vector<std::pair<QString, std::size_t>> shown;
};

} // namespace

TEST_F(EncodeWorkerTest, BlocksAndProgressFigures)
{
    const std::vector<ProgressCase> cases = {
        {1000, {1000}, {{"encoding 95%", 1}}},
        {5000, {2048, 2048, 904}, {{"encoding 99%", 2}, {"encoding 99%", 3}}},
        {256000, std::vector<long>(125, 2048), {{"encoding 99%", 124}, {"encoding 99%", 125}}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.sampleBytes);
        m_shown.clear();
        const QByteArray samples = samplePattern(c.sampleBytes);
        const QString wav = path(QStringLiteral("song%1.wav").arg(c.sampleBytes));
        writeFile(wav, wavBytes(samples));

        EXPECT_EQ(encode(wav), EncodeOutcome::Encoded);

        std::vector<std::string> expectedCalls = {"GetExtName", "Init", "SetOutputFileName", "Open"};
        expectedCalls.insert(expectedCalls.end(), c.lengths.size(), "WriteStream");
        expectedCalls.push_back("Close");
        EXPECT_EQ(m_log->callNames(), expectedCalls);
        EXPECT_TRUE(m_log->released);
        EXPECT_EQ(m_log->lengths, c.lengths);
        for (std::size_t i = 0; i < c.lengths.size(); ++i) {
            EXPECT_EQ(m_log->arrayElements[i], 2048u);
            EXPECT_EQ(m_log->arrayTypes[i], VT_I1);
        }
        EXPECT_EQ(m_log->bytes, samples);
        ASSERT_EQ(m_shown.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(m_shown[i].row, 7);
            EXPECT_EQ(m_shown[i].text, c.shown[i].first);
            EXPECT_EQ(m_shown[i].blocksWritten, c.shown[i].second);
        }
        EXPECT_EQ(m_log->rate, 44100);
        EXPECT_EQ(m_log->bits, 16);
        EXPECT_EQ(m_log->channels, 2);
        // The output: the WAV's folder and base name with the encoder's extension, written under
        // a staged name beside it until whole.
        const QString expectedOutput = path(QStringLiteral("song%1.rec").arg(c.sampleBytes));
        EXPECT_TRUE(m_log->outputName.startsWith(path(QStringLiteral(".song%1.rec.").arg(c.sampleBytes))));
        EXPECT_TRUE(m_log->outputName.endsWith(".part"));
        EXPECT_FALSE(QFile::exists(m_log->outputName));
        EXPECT_EQ(m_job->outputPath, expectedOutput);
    }
}

TEST_F(EncodeWorkerTest, ProgressIsTheCountOverTheWholeFileCutTowardZero)
{
    EXPECT_EQ(EncodeProgressText(1000, 1044), "encoding 95%");
    EXPECT_EQ(EncodeProgressText(256000, 256044), "encoding 99%");
    EXPECT_EQ(EncodeProgressText(2048, 4000), "");
    EXPECT_EQ(EncodeProgressText(0, 44), "encoding 0%");
}

// Samples are read from the real "data" chunk, with the real format, whatever comes before it.
TEST_F(EncodeWorkerTest, ReadsTheDataChunkWhereverItIs)
{
    struct LayoutCase {
        const char* name;
        WavSpec format;
    };
    WavSpec withList;
    withList.chunksBeforeData = listChunk();
    WavSpec longFmt;
    longFmt.fmtExtra = 2;
    longFmt.channels = 1;
    longFmt.rate = 22050;
    WavSpec extensible;
    extensible.formatTag = 0xFFFE;
    extensible.fmtExtra = 24;
    extensible.subFormat = 1;
    extensible.bits = 24;
    extensible.channels = 2;
    extensible.chunksBeforeData = listChunk();
    const std::vector<LayoutCase> cases = {{"list", withList}, {"fmt18", longFmt}, {"extensible", extensible}};

    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray samples = samplePattern(4800);
        const QString wav = path(QString::fromLatin1(c.name) + ".wav");
        writeFile(wav, wavBytes(samples, c.format));

        EXPECT_EQ(encode(wav), EncodeOutcome::Encoded);
        EXPECT_EQ(m_log->bytes, samples);
        EXPECT_EQ(m_log->rate, static_cast<long>(c.format.rate));
        EXPECT_EQ(m_log->bits, c.format.bits);
        EXPECT_EQ(m_log->channels, c.format.channels);
    }
}

TEST_F(EncodeWorkerTest, NeverWritesOverAnExistingFile)
{
    const QByteArray samples = samplePattern(3000);
    writeFile(path("song.wav"), wavBytes(samples));
    writeFile(path("song.rec"), "the user's own");
    writeFile(path("song (2).rec"), "another of the user's");

    EXPECT_EQ(encode(path("song.wav")), EncodeOutcome::Encoded);

    EXPECT_EQ(m_job->outputPath, path("song (3).rec"));
    EXPECT_EQ(readFile(path("song (3).rec")), kOutputHeader + samples);
    EXPECT_EQ(readFile(path("song.rec")), "the user's own");
    EXPECT_EQ(readFile(path("song (2).rec")), "another of the user's");
}

// Skipping outputs that are there: a name taken by the time the output is whole (another converter
// was first) ends OutputExists; the user's file stays, and nothing of this encode remains, staged
// or numbered.
TEST_F(EncodeWorkerTest, InSkipModeANameTakenMeanwhileLeavesNoCopy)
{
    writeFile(path("song.wav"), wavBytes(samplePattern(3000)));
    writeFile(path("song.rec"), "the other converter's");
    m_job = nullptr;
    m_log = std::make_shared<EncoderLog>();
    EncodeJob job;
    job.wavPath = path("song.wav");
    job.encoder = CRecordingEncoder::make(m_log, {});
    job.skipExisting = true;
    EXPECT_EQ(RunEncode(job), EncodeOutcome::OutputExists);
    EXPECT_EQ(job.failureReason, "already converted: " + path("song.rec"));
    EXPECT_TRUE(job.outputPath.isEmpty());
    EXPECT_EQ(readFile(path("song.rec")), "the other converter's");
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"song.rec", "song.wav"}));

    // The same for a WAV that is itself the output.
    const QString staged = CreateStagedFile(path("song.wav"));
    ASSERT_FALSE(staged.isEmpty());
    EncodeJob wavOnly;
    wavOnly.wavPath = staged;
    wavOnly.wavFinalName = path("song.wav");
    wavOnly.tagWavOnly = true;
    wavOnly.skipExisting = true;
    EXPECT_EQ(RunTagWavOnly(wavOnly), EncodeOutcome::OutputExists);
    EXPECT_EQ(wavOnly.failureReason, "already converted: " + path("song.wav"));
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"song.rec", "song.wav"}));
}

// The output is named from the row's un-numbered name when it has one ("song (2).wav" of song.flac
// gives song.rec), and still never over an existing file.
TEST_F(EncodeWorkerTest, TheOutputIsNamedFromTheOutputBase)
{
    writeFile(path("song (2).wav"), wavBytes(samplePattern(3000)));
    m_outputBase = path("song.flac");
    EXPECT_EQ(encode(path("song (2).wav")), EncodeOutcome::Encoded);
    EXPECT_EQ(m_job->outputPath, path("song.rec"));
    EXPECT_EQ(encode(path("song (2).wav")), EncodeOutcome::Encoded);
    EXPECT_EQ(m_job->outputPath, path("song (2).rec"));
}

// Every way the stage can fail is reported with its own outcome and reason, and leaves no output
// behind.
TEST_F(EncodeWorkerTest, FailuresAreReportedAndLeaveNoOutput)
{
    writeFile(path("short.wav"), QByteArray(40, 'x'));
    WavSpec floatSpec;
    floatSpec.formatTag = 3;
    floatSpec.bits = 32;
    writeFile(path("float.wav"), wavBytes(samplePattern(800), floatSpec));
    writeFile(path("good.wav"), wavBytes(samplePattern(3000)));
    writeFile(path("empty.wav"), wavBytes({}));

    EXPECT_EQ(encode(path("missing.wav")), EncodeOutcome::WavNotOpened);
    EXPECT_EQ(m_log->callNames(), std::vector<std::string>{"GetExtName"});
    EXPECT_TRUE(m_log->released);
    EXPECT_TRUE(m_job->failureReason.startsWith("cannot open " + path("missing.wav")))
        << m_job->failureReason.toStdString();

    // No samples: nothing to encode, and no output of nothing called a result.
    EXPECT_EQ(encode(path("empty.wav")), EncodeOutcome::NoSamples);
    EXPECT_EQ(m_job->failureReason, path("empty.wav") + " holds no audio");
    EXPECT_FALSE(QFile::exists(path("empty.rec")));

    EXPECT_EQ(encode(path("short.wav")), EncodeOutcome::WavUnreadable);
    EXPECT_EQ(m_log->callNames(), std::vector<std::string>{"GetExtName"});
    EXPECT_FALSE(QFile::exists(path("short.rec")));

    EXPECT_EQ(encode(path("float.wav")), EncodeOutcome::WavUnreadable);
    EXPECT_FALSE(QFile::exists(path("float.rec")));

    EncoderBehaviour silent;
    silent.writesOutput = false;
    EXPECT_EQ(encode(path("good.wav"), silent), EncodeOutcome::OutputEmpty);
    EXPECT_EQ(m_job->failureReason, "the encoder wrote nothing");
    EXPECT_FALSE(QFile::exists(path("good.rec")));
    EXPECT_TRUE(m_job->outputPath.isEmpty());
    EXPECT_TRUE(QFile::exists(path("good.wav")));
}

// What the encoder tells while it encodes is the reason of an output it did not write, and the
// box it meant the user to see is still shown, naming the final file rather than the staged one.
// What it tells only its host is the reason and shown to nobody.
TEST_F(EncodeWorkerTest, WhatTheEncoderToldIsTheReasonItsOutputIsMissing)
{
    writeFile(path("good.wav"), wavBytes(samplePattern(3000)));
    std::vector<std::u16string> shown;
    const ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        shown.push_back(box.text);
        return IDOK;
    });
    EncoderBehaviour refusing;
    refusing.writesOutput = false;
    refusing.onBlock = [](int block) {
        if (block == 0)
            MessageBoxW(nullptr, u"Opus takes 100 Hz to 768 kHz;\nthis file is 1 Hz", u"Error", MB_OK | MB_ICONERROR);
    };
    EXPECT_EQ(encode(path("good.wav"), refusing), EncodeOutcome::OutputEmpty);
    EXPECT_EQ(m_job->failureReason, "Opus takes 100 Hz to 768 kHz; this file is 1 Hz");
    EXPECT_EQ(shown, std::vector<std::u16string>{u"Opus takes 100 Hz to 768 kHz;\nthis file is 1 Hz"});

    shown.clear();
    EncoderBehaviour quiet;
    quiet.writesOutput = false;
    quiet.onBlock = [](int block) {
        if (block == 0)
            ui::tellCapture(u"APE takes 1 to 32 channels", u"Error");
    };
    EXPECT_EQ(encode(path("good.wav"), quiet), EncodeOutcome::OutputEmpty);
    EXPECT_EQ(m_job->failureReason, "APE takes 1 to 32 channels");
    EXPECT_TRUE(shown.empty());

    EncoderBehaviour warning;
    warning.onBlock = refusing.onBlock;
    EXPECT_EQ(encode(path("good.wav"), warning), EncodeOutcome::Encoded);
    EXPECT_EQ(shown, std::vector<std::u16string>{u"Opus takes 100 Hz to 768 kHz;\nthis file is 1 Hz"});
    ui::setMessageBoxSink(previous);
}

// An output name the file system refuses (here: longer than a name may be) is reported, and the
// encoder is released without having been started.
TEST_F(EncodeWorkerTest, AnOutputThatCannotBeCreatedIsReported)
{
    const QString wav = path(QString(251, u'a') + ".wav"); // a name of 255 characters, the most there is
    writeFile(wav, wavBytes(samplePattern(3000)));
    EncoderBehaviour longExtension;
    longExtension.extension = QStringLiteral(".recording");

    EXPECT_EQ(encode(wav, longExtension), EncodeOutcome::OutputNotCreated);
    EXPECT_TRUE(m_job->failureReason.startsWith("cannot write to ")) << m_job->failureReason.toStdString();
    EXPECT_EQ(m_log->callNames(), std::vector<std::string>{"GetExtName"});
    EXPECT_TRUE(m_log->released);
}

// Told to stop (the window closes), the worker ends at its next block: the encoder is closed, its
// partial output removed; the WAV file stays as it was.
TEST_F(EncodeWorkerTest, StopsAtTheNextBlockAndRemovesItsPartialOutput)
{
    const QByteArray wavFile = wavBytes(samplePattern(20 * 2048));
    writeFile(path("song.wav"), wavFile);
    EncoderBehaviour behaviour;
    behaviour.onBlock = [this](int block) {
        if (block == 3)
            m_job->stopRequested = true;
    };

    EXPECT_EQ(encode(path("song.wav"), behaviour), EncodeOutcome::Stopped);

    EXPECT_EQ(m_log->lengths.size(), 4u);
    EXPECT_EQ(m_log->callNames().back(), "Close");
    EXPECT_TRUE(m_log->released);
    EXPECT_FALSE(QFile::exists(path("song.rec")));
    EXPECT_EQ(readFile(path("song.wav")), wavFile);
}

// Once its batch has ended the row is -1: progress goes nowhere, the encode itself completes.
TEST_F(EncodeWorkerTest, ProgressOfAnEndedBatchReachesNoRow)
{
    writeFile(path("song.wav"), wavBytes(samplePattern(256000)));
    EncoderBehaviour behaviour;
    behaviour.onBlock = [this](int block) {
        if (block == 0)
            m_job->row = -1;
    };

    EXPECT_EQ(encode(path("song.wav"), behaviour), EncodeOutcome::Encoded);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(readFile(path("song.rec")), kOutputHeader + samplePattern(256000));
}

// On its own thread the worker reports its end exactly once, with its outcome, after the encoder
// has been released there.
TEST_F(EncodeWorkerTest, TheThreadReportsItsEndWithItsOutcome)
{
    writeFile(path("song.wav"), wavBytes(samplePattern(5000)));
    auto log = std::make_shared<EncoderLog>();
    auto job = std::make_shared<EncodeJob>();
    job->wavPath = path("song.wav");
    job->encoder = CRecordingEncoder::make(log);
    job->row = 0;
    std::promise<std::pair<EncodeOutcome, bool>> ended;
    int reports = 0;
    job->reportEnd = [&](EncodeOutcome outcome) {
        ++reports;
        ended.set_value({outcome, log->released});
    };
    auto endFuture = ended.get_future();

    std::thread worker = StartEncodeWorker(job);
    const auto [outcome, releasedBeforeReport] = endFuture.get();
    worker.join();

    EXPECT_EQ(outcome, EncodeOutcome::Encoded);
    EXPECT_TRUE(releasedBeforeReport);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(job->encoder);
}

// A LIST INFO chunk with one field, as a source's tags.
static QByteArray infoChunk(const QByteArray& id, const QByteArray& text)
{
    QByteArray value = text + QByteArray(1, '\0');
    if (value.size() % 2)
        value += '\0';
    QByteArray body = "INFO" + id;
    putLe(body, value.size(), 4);
    body += value;
    QByteArray chunk = "LIST";
    putLe(chunk, body.size(), 4);
    return chunk + body;
}

// The tag step runs once the output is complete and never changes the outcome: an output it cannot
// tag keeps its bytes and gets a notice; a WAV file that is the row's output is tagged in place.
TEST_F(EncodeWorkerTest, TagStepFollowsTheOutputAndNeverFailsIt)
{
    WavSpec tagged;
    tagged.chunksBeforeData = infoChunk("INAM", "S\xc3\xb6nq");
    const QByteArray samples = samplePattern(6000);
    writeFile(path("source.wav"), wavBytes(samples, tagged));
    writeFile(path("plain.wav"), wavBytes(samples));

    // The recording encoder's format is none TagLib knows.
    EXPECT_EQ(encode(path("plain.wav"), {}, path("source.wav")), EncodeOutcome::Encoded);
    EXPECT_EQ(readFile(path("plain.rec")), kOutputHeader + samples);
    EXPECT_TRUE(m_job->tagNotice.startsWith("tags could not be written")) << m_job->tagNotice.toStdString();

    // A source without fields: nothing to say, nothing changed.
    QFile::remove(path("plain.rec"));
    EXPECT_EQ(encode(path("plain.wav"), {}, path("plain.wav")), EncodeOutcome::Encoded);
    EXPECT_TRUE(m_job->tagNotice.isEmpty());
    EXPECT_EQ(readFile(path("plain.rec")), kOutputHeader + samples);

    // The WAV output is tagged while staged, then takes the first free name.
    EncodeJob wavOnly;
    wavOnly.wavPath = CreateStagedFile(path("plain.wav"));
    writeFile(wavOnly.wavPath, wavBytes(samples));
    wavOnly.wavFinalName = path("plain.wav");
    wavOnly.tagSource = path("source.wav");
    wavOnly.tagWavOnly = true;
    EXPECT_EQ(RunTagWavOnly(wavOnly), EncodeOutcome::WavTagged);
    EXPECT_TRUE(wavOnly.tagNotice.isEmpty()) << wavOnly.tagNotice.toStdString();
    ASSERT_EQ(wavOnly.wavPath, path("plain (2).wav"));
    TagLib::RIFF::WAV::File wav(wavOnly.wavPath.toUtf8().constData());
    EXPECT_EQ(wav.properties()["TITLE"].toString().to8Bit(true), "S\xc3\xb6nq");
    EXPECT_EQ(ReadWavLayout(wavOnly.wavPath).dataSize, static_cast<std::uint64_t>(samples.size()));
    EXPECT_EQ(readFile(path("plain.wav")), wavBytes(samples));
}
