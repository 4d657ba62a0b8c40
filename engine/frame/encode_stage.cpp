// The conversion driver's encode stage: starting the worker, its end, stopping and closing.

#include "engine/driver/failure_reasons.h"
#include "engine/driver/find_encoder.h"
#include "engine/frame/convert_frame.h"
#include "engine/frame/window_messages.h"
#include "engine/list/file_entry.h"

#include <QFile>

#include <system_error>
#include <utility>

bool CConvertFrame::StartEncode(const std::u16string& encoderName)
{
    if (FAILED(FindEncoderByName(encoderName, &m_encoder)))
        return false;

    auto job = std::make_shared<EncodeJob>();
    job->wavPath = m_wavPath;
    job->wavIsOurs = m_wavIsOurs;
    job->outputBase = m_outputBase;
    job->shortReason = m_shortReason;
    job->encoder = com::ComPtr<IAudioEncoder>::attach(std::exchange(m_encoder, nullptr));
    if (CopyTagsIntoOutput())
        job->tagSource = m_sourcePath;
    return StartWorker(std::move(job), item_state::kEncoding);
}

bool CConvertFrame::StartTagWav()
{
    auto job = std::make_shared<EncodeJob>();
    job->wavPath = m_wavPath;
    job->wavIsOurs = m_wavIsOurs;
    job->shortReason = m_shortReason;
    job->tagSource = m_sourcePath;
    job->tagWavOnly = true;
    return StartWorker(std::move(job), {});
}

bool CConvertFrame::StartWorker(std::shared_ptr<EncodeJob> job, QStringView state)
{
    job->row = m_currentItem;
    // Through the frame's handle: the text is written on the GUI thread, and once the window is
    // gone nothing happens.
    const HWND frame = GetSafeHwnd();
    job->writeState = [frame](int, const QString& text) {
        ::SendMessageW(frame, WM_ENCODE_PROGRESS, 0, reinterpret_cast<LPARAM>(&text));
    };
    const std::uint32_t batch = m_batchGeneration;
    job->reportEnd = [frame, batch](EncodeOutcome outcome) {
        ::PostMessageW(frame, WM_ENCODE_DONE, static_cast<WPARAM>(outcome), static_cast<LPARAM>(batch));
    };

    if (!state.isEmpty())
        SetRowState(m_currentItem, state);
    try {
        m_encodeThread = StartEncodeWorker(job);
    } catch (const std::system_error&) {
        return false; // no thread: the job and its encoder go with this function
    }
    m_encodeJob = std::move(job);
    return true;
}

LRESULT CConvertFrame::OnEncodeProgress(WPARAM, LPARAM lParam)
{
    const int row = m_encodeJob ? m_encodeJob->row.load() : -1;
    if (row >= 0 && lParam)
        SetRowState(row, *reinterpret_cast<const QString*>(lParam));
    return 0;
}

LRESULT CConvertFrame::OnEncodeDone(WPARAM wParam, LPARAM lParam)
{
    // Only the end our worker reported counts; after it the worker only returns.
    if (!m_encodeJob || !m_encodeJob->reported.load())
        return 0;
    m_encodeThread.join();
    const std::shared_ptr<EncodeJob> job = std::move(m_encodeJob);
    // Whether the batch stopped or not, the row ends as its encode did.
    EndEncodedRow(*job, static_cast<EncodeOutcome>(wParam));
    if (m_closeWhenWorkerEnds) {
        m_closeWhenWorkerEnds = false;
        PostMessage(WM_CLOSE);
        return 0;
    }
    // The end of the worker of a stopped batch: nothing more to start.
    if (!m_converting || static_cast<std::uint32_t>(lParam) != m_batchGeneration) {
        showStatusMessage({});
        return 0;
    }
    ConvertNext();
    return 0;
}

void CConvertFrame::EndEncodedRow(const EncodeJob& job, EncodeOutcome outcome)
{
    const int row = job.row.load();
    switch (outcome) {
    case EncodeOutcome::Encoded:
    case EncodeOutcome::WavTagged:
        if (!job.shortReason.isEmpty()) {
            // What did decode is kept for the user, and named.
            const QString reason =
                job.tagNotice.isEmpty() ? job.shortReason : job.shortReason + QStringLiteral("; ") + job.tagNotice;
            const QStringList kept = outcome == EncodeOutcome::Encoded ? QStringList{job.wavPath, job.outputPath}
                                                                        : QStringList{job.wavPath};
            EndRow(row, item_state::kFailed, WithFilesKept(reason, kept));
            return;
        }
        // Only a WAV file this batch wrote, and only now that the encoder has written a non-empty
        // file (a WAV file that is itself the output stays).
        if (outcome == EncodeOutcome::Encoded && job.wavIsOurs && DeleteWavAfterEncode())
            QFile::remove(job.wavPath);
        // Tags left behind never fail a row whose audio is complete: they are its note.
        EndRow(row, item_state::kDone, job.tagNotice);
        return;
    case EncodeOutcome::Stopped:
        // Abandoned (the window closes, an interrupt): its partial output is gone already.
        if (job.wavIsOurs && DeleteWavAfterEncode())
            QFile::remove(job.wavPath);
        EndRow(row, item_state::kCancel);
        return;
    default: // the WAV file is kept
        EndRow(row, item_state::kFailed,
               job.shortReason.isEmpty() ? job.failureReason : job.shortReason + QStringLiteral("; ") + job.failureReason);
        return;
    }
}

void CConvertFrame::OnStopConvert()
{
    if (!m_converting)
        return;
    m_graph.Stop();
    m_stopRequested = true;
    m_graph.Clear();
    if (m_decoding && m_wavIsOurs)
        QFile::remove(m_wavPath); // the partial WAV file; never a user's own file
    m_decoding = false;
    // Messages of this batch still on their way are recognised by its number and dropped.
    ++m_batchGeneration;
    if (m_encodeJob)
        showStatusMessage(QStringLiteral("Finishing the file being encoded ..."));
    else
        EndRow(m_currentItem, item_state::kCancel);
    ++m_currentItem;
    ConvertNext();
}

bool CConvertFrame::StopBatchForClose()
{
    if (m_converting)
        OnStopConvert();
    if (!m_encodeJob)
        return true;
    m_encodeJob->stopRequested = true;
    m_closeWhenWorkerEnds = true;
    return false;
}

void CConvertFrame::AbandonBatch()
{
    if (m_decoding) {
        m_graph.Stop();
        m_graph.Clear();
        QFile::remove(m_wavPath);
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
