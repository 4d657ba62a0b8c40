#include "engine/driver/encode_worker.h"

#include "engine/driver/failure_reasons.h"
#include "engine/driver/find_encoder.h"
#include "engine/driver/output_paths.h"
#include "engine/driver/wav_layout.h"
#include "platform/com/safearray_ptr.h"
#include "platform/com/automation.h"
#include "platform/shell/native_path.h"
#include "platform/ui/messagebox.h"
#include "tags/copy_tags.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reads the samples of the data chunk block by block and no further. The file is read in large
// pieces: one system call per block costs more than the copy it saves.
class SampleReader {
public:
    SampleReader(QFile& file, std::uint64_t dataSize) : m_file(file), m_remaining(dataSize) { }

    // Bytes of the next block (up to one block, a whole one unless the samples end) in block; 0 at
    // the end of the samples; -1 when the file fails or ends before its data chunk does.
    qint64 next(const char*& block)
    {
        if (m_at == m_filled && !refill())
            return m_remaining == 0 ? 0 : -1;
        const std::size_t n = std::min<std::size_t>(kEncodeBlockSize, m_filled - m_at);
        block = m_piece.data() + m_at;
        m_at += n;
        return static_cast<qint64>(n);
    }

private:
    static constexpr std::size_t kPieceBytes = 64 * kEncodeBlockSize;

    bool refill()
    {
        const qint64 wanted = static_cast<qint64>(std::min<std::uint64_t>(kPieceBytes, m_remaining));
        if (wanted == 0)
            return false;
        const qint64 n = m_file.read(m_piece.data(), wanted);
        if (n <= 0)
            return false;
        m_remaining -= static_cast<std::uint64_t>(n);
        m_at = 0;
        m_filled = static_cast<std::size_t>(n);
        return true;
    }

    QFile& m_file;
    std::uint64_t m_remaining;
    std::vector<char> m_piece = std::vector<char>(kPieceBytes);
    std::size_t m_at = 0;
    std::size_t m_filled = 0;
};

// Hands one block to the encoder in an array of its own, destroyed as soon as the call returns,
// so the encoder never holds on to memory of the main program.
bool passBlock(IAudioEncoder& encoder, const char* bytes, qint64 n)
{
    const com::SafeArrayPtr block(SafeArrayCreateVector(VT_I1, 0, kEncodeBlockSize));
    if (!block)
        return false;
    {
        const com::SafeArrayAccess access(block.get());
        if (!access)
            return false;
        std::memcpy(access.data(), bytes, static_cast<std::size_t>(n));
    }
    encoder.WriteStream(block.get(), static_cast<long>(n));
    return true;
}

// What the encoder told while it ran, as one line: the reason its output is missing.
QString toldReason(const ui::MessageBoxCapture& told)
{
    QStringList lines;
    for (const ui::MessageBoxRecord& box : told.boxes())
        lines.push_back(QString::fromStdU16String(box.text).simplified());
    return lines.join(QStringLiteral("; "));
}

// The tag step on a complete, still staged output that will be named finalName; what it could not
// do goes to the notice, never to the outcome.
void copyTags(EncodeJob& job, const QString& staged, const QString& finalName)
{
    if (job.tagSource.isEmpty())
        return;
    const tags::TagCopyResult result =
        tags::CopyTags(job.tagSource.toStdU16String(), staged.toStdU16String(), finalName.toStdU16String());
    job.tagNotice = QString::fromStdString(result.reason);
}

// Gives the whole staged file its final name (wanted, or the first free numbered one); on failure
// removes it and says why.
QString publish(EncodeJob& job, const QString& staged, const QString& wanted)
{
    QString whyNot;
    if (job.skipExisting) {
        const ExactPublish exact = PublishStagedFileExactly(staged, wanted, &whyNot);
        if (exact == ExactPublish::Published)
            return wanted;
        shell::removeFile(staged);
        job.outputExists = exact == ExactPublish::NameTaken;
        job.failureReason = job.outputExists ? AlreadyConvertedReason(wanted)
                                             : QStringLiteral("cannot write to %1: %2").arg(wanted, whyNot);
        return {};
    }
    const QString published = PublishStagedFile(staged, wanted, &whyNot);
    if (published.isEmpty()) {
        shell::removeFile(staged);
        job.failureReason = QStringLiteral("cannot write to %1: %2").arg(wanted, whyNot);
    }
    return published;
}

} // namespace

QString EncodeProgressText(std::uint64_t count, std::uint64_t fileSize)
{
    if (count % 1000 != 0 || fileSize == 0)
        return {};
    const int percent = static_cast<int>(static_cast<double>(count) / static_cast<double>(fileSize) * 100.0);
    return QStringLiteral("encoding %1%").arg(percent);
}

EncodeOutcome RunEncode(EncodeJob& job)
{
    // The one reference ends in this function, whatever happens.
    com::ComPtr<IAudioEncoder> encoder = std::move(job.encoder);
    if (!encoder)
        return EncodeOutcome::OutputNotCreated;
    const QString wavPath = job.wavPath;
    const QString extension = ExtensionOf(*encoder.get());
    const QString wanted = ReplaceExtension(job.outputBase.isEmpty() ? wavPath : job.outputBase, extension);

    QFile wav;
    QString whyNotOpened;
    if (!shell::openFile(wav, wavPath, QIODevice::ReadOnly | QIODevice::Unbuffered, &whyNotOpened)) {
        job.failureReason = QStringLiteral("cannot open %1: %2").arg(wavPath, whyNotOpened);
        return EncodeOutcome::WavNotOpened;
    }
    const WavLayout layout = ReadWavLayout(wav);
    if (!layout.isIntegerPcm()) {
        job.failureReason = QStringLiteral("%1 is not a WAV file of integer PCM samples").arg(wavPath);
        return EncodeOutcome::WavUnreadable;
    }
    if (layout.dataSize == 0) {
        job.failureReason = QStringLiteral("%1 holds no audio").arg(wavPath);
        return EncodeOutcome::NoSamples;
    }

    // The MP3 encoder takes one or two channels: more are averaged into one, which the row says.
    if (layout.channels > 2 && extension.compare(QStringLiteral(".mp3"), Qt::CaseInsensitive) == 0)
        job.formatNotice = QStringLiteral("mixed down to mono from %1 channels").arg(layout.channels);

    // Written under a staged name and named only once whole, never over an existing file.
    QString whyNot;
    const QString output = CreateStagedFile(wanted, &whyNot);
    if (output.isEmpty()) {
        job.failureReason = QStringLiteral("cannot write to %1: %2").arg(wanted, whyNot);
        return EncodeOutcome::OutputNotCreated;
    }

    // What the encoder tells from here on is also the row's reason.
    std::optional<ui::MessageBoxCapture> told(std::in_place);
    encoder->Init(static_cast<long>(layout.samplesPerSecond), layout.bitsPerSample, layout.channels);
    // A plain NUL-terminated buffer, as the contract allows; the encoder copies it.
    std::u16string outputName = output.toStdU16String();
    encoder->SetOutputFileName(outputName.data());
    encoder->Open();

    const std::uint64_t fileSize = static_cast<std::uint64_t>(wav.size());
    SampleReader reader(wav, layout.dataSize);
    const char* buffer = nullptr;
    EncodeOutcome outcome = EncodeOutcome::Encoded;
    qint64 n = reader.next(buffer);
    std::uint64_t count = n > 0 ? static_cast<std::uint64_t>(n) : 0;
    while (n > 0) {
        if (job.stopRequested.load()) {
            outcome = EncodeOutcome::Stopped;
            break;
        }
        if (!passBlock(*encoder.get(), buffer, n)) {
            outcome = EncodeOutcome::OutOfMemory;
            break;
        }
        n = reader.next(buffer);
        if (n < 0)
            break;
        count += static_cast<std::uint64_t>(n);
        const QString progress = EncodeProgressText(count, fileSize);
        const int row = job.row.load();
        if (!progress.isEmpty() && row >= 0 && job.writeState) {
            job.bytesEncoded = count;
            job.bytesToEncode = fileSize;
            job.writeState(row, progress);
        }
    }
    if (n < 0)
        outcome = EncodeOutcome::WavUnreadable;
    encoder->Close();
    encoder.reset();

    if (outcome == EncodeOutcome::Encoded && FileSizeOf(output) <= 0)
        outcome = EncodeOutcome::OutputEmpty;
    // The reason names the file the user will look for, not the staged one.
    const QString encoderSaid = toldReason(*told).replace(output, wanted);
    const std::vector<ui::MessageBoxRecord> boxes = told->boxes();
    told.reset();
    // The boxes the encoder meant the user to see, as it showed them before the row ends.
    for (const ui::MessageBoxRecord& box : boxes) {
        if (!box.shown)
            continue;
        const std::u16string text = QString::fromStdU16String(box.text).replace(output, wanted).toStdU16String();
        MessageBoxW(box.owner, text.c_str(), box.caption.c_str(), box.type);
    }
    switch (outcome) {
    case EncodeOutcome::Stopped:
        job.failureReason = QStringLiteral("stopped before the end of the file");
        break;
    case EncodeOutcome::OutOfMemory:
        job.failureReason = QStringLiteral("out of memory");
        break;
    case EncodeOutcome::WavUnreadable:
        job.failureReason = QStringLiteral("cannot read %1: %2").arg(wavPath, wav.errorString());
        break;
    case EncodeOutcome::OutputEmpty:
        job.failureReason = encoderSaid.isEmpty() ? QStringLiteral("the encoder wrote nothing") : encoderSaid;
        break;
    default:
        break;
    }
    if (outcome != EncodeOutcome::Encoded) {
        // Only the file this encode created: a partial or empty output is of no use to anyone.
        shell::removeFile(output);
        return outcome;
    }
    copyTags(job, output, wanted);
    job.outputPath = publish(job, output, wanted);
    if (job.outputPath.isEmpty())
        return job.outputExists ? EncodeOutcome::OutputExists : EncodeOutcome::OutputNotCreated;
    return outcome;
}

EncodeOutcome RunTagWavOnly(EncodeJob& job)
{
    copyTags(job, job.wavPath, job.wavFinalName);
    const QString published = publish(job, job.wavPath, job.wavFinalName);
    if (published.isEmpty())
        return job.outputExists ? EncodeOutcome::OutputExists : EncodeOutcome::OutputNotCreated;
    job.wavPath = published;
    return EncodeOutcome::WavTagged;
}

void EncodeWorker(std::shared_ptr<EncodeJob> job)
{
    EncodeOutcome outcome = EncodeOutcome::OutOfMemory;
    try {
        outcome = job->tagWavOnly ? RunTagWavOnly(*job) : RunEncode(*job);
    } catch (...) {
        // Nothing may leave a thread procedure; the end is reported all the same.
        job->encoder.reset();
        job->failureReason = QStringLiteral("out of memory");
    }
    job->reported = true;
    if (job->reportEnd)
        job->reportEnd(outcome);
}

std::thread StartEncodeWorker(std::shared_ptr<EncodeJob> job) { return std::thread(EncodeWorker, std::move(job)); }
