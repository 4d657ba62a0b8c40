// The batch driver's encode stage: starting the worker, its end, stopping and closing.

#include "engine/batch/batch_driver.h"
#include "engine/batch/batch_messages.h"
#include "engine/batch/row_state.h"
#include "engine/driver/failure_reasons.h"
#include "engine/driver/find_encoder.h"
#include "platform/shell/native_path.h"

#include <system_error>
#include <utility>

namespace {

// The notes of a row in one line, the empty ones left out.
QString JoinNotes(QStringList notes)
{
    notes.removeAll(QString());
    return notes.join(QStringLiteral("; "));
}

} // namespace

bool BatchDriver::StartEncode(const std::u16string& encoderName)
{
    IAudioEncoder* encoder = nullptr;
    if (FAILED(FindEncoderByName(encoderName, &encoder)))
        return false;

    auto job = std::make_shared<EncodeJob>();
    job->wavPath = m_wavPath;
    job->wavIsOurs = m_wavIsOurs;
    job->outputBase = m_outputBase;
    job->shortReason = m_shortReason;
    job->encoder = com::ComPtr<IAudioEncoder>::attach(encoder);
    job->skipExisting = m_settings.SkipExistingOutput();
    if (m_settings.CopyTagsIntoOutput())
        job->tagSource = m_sourcePath;
    if (!StartWorker(std::move(job), item_state::kEncoding))
        return false;
    // The encode stage begins: whoever weighs the stages times it from here.
    const RowProgress begun{RowStage::Encode, 0, 0};
    Tell([&](BatchListener& l) { l.rowProgressed(m_row, begun); });
    return true;
}

bool BatchDriver::StartTagWav()
{
    auto job = std::make_shared<EncodeJob>();
    job->wavPath = m_wavPath;
    job->wavIsOurs = m_wavIsOurs;
    job->shortReason = m_shortReason;
    job->tagSource = m_sourcePath;
    job->tagWavOnly = true;
    job->skipExisting = m_settings.SkipExistingOutput();
    job->wavFinalName = m_wavFinalName;
    return StartWorker(std::move(job), {});
}

bool BatchDriver::StartWorker(std::shared_ptr<EncodeJob> job, QStringView state)
{
    job->row = m_row;
    // Through the message window: the text is written on the GUI thread, and once the window is
    // gone nothing happens.
    const HWND frame = m_window;
    job->writeState = [frame](int, const QString& text) {
        ::SendMessageW(frame, WM_ENCODE_PROGRESS, 0, reinterpret_cast<LPARAM>(&text));
    };
    job->reportEnd = [frame](EncodeOutcome outcome) {
        ::PostMessageW(frame, WM_ENCODE_DONE, static_cast<WPARAM>(outcome), 0);
    };

    if (!state.isEmpty())
        SetRowState(m_row, state);
    try {
        m_encodeThread = StartEncodeWorker(job);
    } catch (const std::system_error&) {
        return false; // no thread: the job and its encoder go with this function
    }
    m_encodeJob = std::move(job);
    m_encodeWavIdentity = m_wavIsOurs ? m_wavIdentity : FileIdentity{};
    return true;
}

LRESULT BatchDriver::OnEncodeProgress(WPARAM, LPARAM lParam)
{
    const int row = m_encodeJob ? m_encodeJob->row.load() : -1;
    if (row < 0 || !lParam)
        return 0;
    SetRowState(row, *reinterpret_cast<const QString*>(lParam));
    const RowProgress progress{RowStage::Encode, m_encodeJob->bytesEncoded.load(), m_encodeJob->bytesToEncode.load()};
    Tell([&](BatchListener& l) { l.rowProgressed(row, progress); });
    return 0;
}

LRESULT BatchDriver::OnEncodeDone(WPARAM wParam, LPARAM)
{
    // Only the end our worker reported counts; after it the worker only returns.
    if (!m_encodeJob || !m_encodeJob->reported.load())
        return 0;
    m_encodeThread.join();
    const std::shared_ptr<EncodeJob> job = std::move(m_encodeJob);
    // Whether the row was stopped or not, it ends as its encode did.
    EndEncodedRow(*job, static_cast<EncodeOutcome>(wParam));
    EndConversion();
    return 0;
}

void BatchDriver::EndEncodedRow(const EncodeJob& job, EncodeOutcome outcome)
{
    const int row = job.row.load();
    if (job.tagWavOnly) {
        // The worker published the WAV, a tagged copy of what the row created where tags went in.
        m_wavPath = job.wavPath;
        if (outcome == EncodeOutcome::WavTagged)
            m_encodeWavIdentity = FileIdentityOf(job.wavPath);
    }
    // The files the row keeps, read as it ends: each only while it is still the file it created.
    const auto kept = [&] {
        QStringList files;
        if (job.wavIsOurs && m_encodeWavIdentity.exists() && FileIdentityOf(job.wavPath) == m_encodeWavIdentity)
            files.push_back(job.wavPath);
        if (!job.outputPath.isEmpty() && FileIdentityOf(job.outputPath).exists())
            files.push_back(job.outputPath);
        return files;
    };
    // The delete rule: only a WAV file this batch wrote, still the file it created.
    const auto deleteWav = [&] {
        if (job.wavIsOurs && m_settings.DeleteWavAfterEncode() && FileIdentityOf(job.wavPath) == m_encodeWavIdentity)
            shell::removeFile(job.wavPath);
    };
    switch (outcome) {
    case EncodeOutcome::Encoded:
    case EncodeOutcome::WavTagged:
        if (!job.shortReason.isEmpty()) {
            // What did decode is kept for the user, and named.
            const QString reason = JoinNotes({job.shortReason, job.formatNotice, job.tagNotice});
            const QStringList keptNamed =
                outcome == EncodeOutcome::Encoded ? QStringList{job.wavPath, job.outputPath} : QStringList{job.wavPath};
            EndRow(row, RowOutcome::Failed, WithFilesKept(reason, keptNamed), kept());
            return;
        }
        // Only a WAV file this batch wrote, and only now that the encoder has written a non-empty
        // file (a WAV file that is itself the output stays).
        if (outcome == EncodeOutcome::Encoded)
            deleteWav();
        // Tags left behind never fail a row whose audio is complete: they are its note.
        EndRow(row, RowOutcome::Done, JoinNotes({job.formatNotice, job.tagNotice}), kept());
        return;
    case EncodeOutcome::OutputExists:
        // Another converter named its output first; what this row made of it is gone, its own WAV
        // goes as a done row's would.
        if (!job.tagWavOnly)
            deleteWav();
        EndRow(row, RowOutcome::Skipped, job.failureReason, kept());
        return;
    case EncodeOutcome::Stopped:
        // Abandoned (the window closes, an interrupt): its partial output is gone already.
        deleteWav();
        EndRow(row, RowOutcome::Cancelled, {}, kept());
        return;
    default: // the WAV file is kept
        EndRow(row, RowOutcome::Failed,
               job.shortReason.isEmpty() ? job.failureReason
                                         : job.shortReason + QStringLiteral("; ") + job.failureReason,
               kept());
        return;
    }
}

void BatchDriver::Stop()
{
    if (!m_converting)
        return;
    m_graph.Stop();
    m_graph.Clear();
    if (m_decoding && m_wavIsOurs)
        shell::removeFile(m_wavPath); // the partial WAV file; never a user's own file
    m_decoding = false;
    if (m_encodeJob)
        Tell([](BatchListener& l) { l.finishingEncode(); });
    else
        EndRow(m_row, RowOutcome::Cancelled, {}, CurrentWavKept());
    EndConversion();
}

bool BatchDriver::StopForClose()
{
    if (m_converting)
        Stop();
    if (!m_encodeJob)
        return true;
    m_encodeJob->stopRequested = true;
    return false;
}

void BatchDriver::Abandon()
{
    if (m_decoding) {
        m_graph.Stop();
        m_graph.Clear();
        shell::removeFile(m_wavPath);
        m_decoding = false;
    }
    if (!m_encodeThread.joinable())
        return;
    m_encodeJob->stopRequested = true;
    m_encodeJob->row = -1;
    // A worker that has not reported may be waiting for this thread in a sent message; it needs
    // nothing of the frame and ends by itself at its next block.
    if (m_encodeJob->reported.load())
        m_encodeThread.join();
    else
        m_encodeThread.detach();
}
