#include "cli/conversion_session.h"

#include "engine/adding/folder_search.h"
#include "engine/driver/encode_worker.h"
#include "engine/list/file_entry.h"
#include "platform/shell/directory.h"
#include "resources/resource.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// How often the session looks at what runs beside it: a folder search, the batch's end, a worker's end.
constexpr int kTickMs = 50;

// The file at path now; empty (zero) when there is none.
ConversionSession::FileId fileIdOf(const QString& path)
{
    struct statx st {};
    if (path.isEmpty()
        || ::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    ConversionSession::FileId id{(quint64(st.stx_dev_major) << 32) | st.stx_dev_minor, st.stx_ino};
    if (st.stx_mask & STATX_BTIME) {
        id.bornSec = st.stx_btime.tv_sec;
        id.bornNsec = st.stx_btime.tv_nsec;
    }
    return id;
}

bool isFinalState(const QString& state)
{
    return state == QStringView(item_state::kDone) || state == QStringView(item_state::kFailed)
           || state == QStringView(item_state::kSkip) || state == QStringView(item_state::kCancel);
}

} // namespace

ConversionSession::ConversionSession(CHeadlessFrame* frame, QStringList paths, RowReporter& reporter)
    : m_frame(frame), m_reporter(reporter)
{
    m_frame->onDestroyed = [this] { frameDestroyed(); };
    // Consecutive files are added together, consecutive folders searched together, in the order given.
    for (const QString& path : paths) {
        const bool folder = QFileInfo(path).isDir();
        const QString entry = folder ? FolderToSearch(path) : path;
        if (!shell::fitsPathLimit(entry)) {
            ++m_pathsLeftOut;
            m_reporter.complain(QStringLiteral("left out, the path is too long: %1").arg(path));
            continue;
        }
        if (m_steps.empty() || m_steps.back().folders != folder)
            m_steps.push_back(Step{folder, {}});
        m_steps.back().paths.push_back(entry);
    }
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

ConversionSession::~ConversionSession()
{
    if (m_frame) {
        m_frame->onDestroyed = nullptr;
        m_frame->m_wndView.m_list.setTextWrittenObserver({});
    }
}

void ConversionSession::start()
{
    watchList();
    m_timer.start();
    nextStep();
}

void ConversionSession::watchList()
{
    m_frame->m_wndView.m_list.setTextWrittenObserver([this](int row, int column, const QString& text) {
        if (column == ColumnStats)
            stateWritten(row, text);
    });
}

void ConversionSession::nextStep()
{
    while (m_frame && !m_closing && !m_searching) {
        if (m_steps.empty()) {
            beginConvert();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step.folders) {
            m_frame->searchFolders(step.paths);
            m_searching = true;
        } else {
            m_frame->addFiles(step.paths);
        }
    }
}

void ConversionSession::afterSearch()
{
    if (const int tooLong = m_frame->m_searchPathsTooLong.load(); tooLong > 0) {
        m_pathsLeftOut += tooLong;
        m_reporter.complain(QStringLiteral("left out: %1 files or folders whose paths are too long").arg(tooLong));
    }
    if (const int unreadable = m_frame->m_searchFoldersUnreadable.load(); unreadable > 0) {
        m_pathsLeftOut += unreadable;
        m_reporter.complain(QStringLiteral("left out: %1 folders that cannot be read").arg(unreadable));
    }
    nextStep();
}

void ConversionSession::beginConvert()
{
    const int rows = m_frame->m_wndView.m_list.GetItemCount();
    if (rows == 0 && !m_closing)
        m_reporter.complain(QStringLiteral("no files to convert"));
    m_reporter.setRowCount(rows);
    m_converting = true;
    // The command the menu item and the toolbar button send.
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_BEGIN_CONVERT, 0), 0);
    tick();
}

void ConversionSession::stateWritten(int row, const QString& state)
{
    if (!m_frame || !m_converting)
        return; // rows being added ("convert"): not the batch's yet
    RowTrack& track = m_rows[row];
    if (state == QStringView(item_state::kRunning)) {
        // The decode has started: m_wavPath is this row's, and the batch's own file unless the
        // source itself is the WAV.
        track.wavPath = m_frame->m_wavIsOurs ? m_frame->m_wavPath : QString();
        track.wavId = fileIdOf(track.wavPath); // reserved (created empty) before the decode starts
    } else if (!track.job && state.startsWith(QLatin1String("encoding"))) {
        // The worker's job: set right after "encoding ..." is written, so look once that write's
        // handler has returned (the worker's end is posted later, so it cannot come first).
        QTimer::singleShot(0, this, [this, row] {
            if (m_frame && m_frame->m_encodeJob && m_frame->m_currentItem == row && !m_rows[row].job
                && m_rows[row].endState.isEmpty())
                m_rows[row].job = m_frame->m_encodeJob;
        });
    }

    CConvertList& list = m_frame->m_wndView.m_list;
    if (!isFinalState(state)) {
        m_reporter.showProgress(list.GetItemText(row, ColumnFilename), state);
        return;
    }
    // The driver's own join of the row's texts ("Folder" ends with its separator).
    track.source = list.GetItemText(row, ColumnFolder) + list.GetItemText(row, ColumnFilename);
    track.endState = state;
    track.reason = m_frame->RowReason(row);
    flushEndedRows(false);
}

void ConversionSession::tick()
{
    if (!m_frame)
        return;
    if (m_searching && m_frame->m_searchThread.load() == nullptr) {
        m_searching = false;
        afterSearch();
        if (!m_frame)
            return;
    }
    flushEndedRows(false);
    if (m_converting && !m_closing && !m_frame->m_converting && !m_frame->m_encodeJob) {
        // The batch is over and no worker runs: the window's work is done.
        closeFrame();
    }
}

void ConversionSession::flushEndedRows(bool final)
{
    for (;;) {
        const auto it = m_rows.find(m_nextRowToReport);
        if (it == m_rows.end() || it->second.endState.isEmpty())
            return;
        RowTrack& track = it->second;
        // A row whose worker still runs (stopped while encoding) waits for its output to settle.
        if (!final && track.job && !track.job->reported.load())
            return;
        m_reporter.rowEnded(track.endState, track.source, filesOf(track), track.reason);
        ++m_nextRowToReport;
    }
}

QStringList ConversionSession::filesOf(RowTrack& track) const
{
    QStringList files;
    // Only a file that is still the one the row created: a name taken over by another process is not.
    if (!track.wavPath.isEmpty() && track.wavId != FileId{} && fileIdOf(track.wavPath) == track.wavId)
        files.push_back(track.wavPath);
    // The output's name is the worker's to read only once it has reported its end.
    if (track.job && track.job->reported.load() && !track.job->outputPath.isEmpty()) {
        if (track.outputId == FileId{})
            track.outputId = fileIdOf(track.job->outputPath);
        if (track.outputId != FileId{} && fileIdOf(track.job->outputPath) == track.outputId)
            files.push_back(track.job->outputPath);
    }
    return files;
}

void ConversionSession::interrupt(int signal)
{
    if (!m_interruptedBy)
        m_interruptedBy = signal;
    m_steps.clear();
    closeFrame();
}

void ConversionSession::closeFrame()
{
    if (!m_frame || m_closing)
        return;
    m_closing = true;
    // As the window's close box: the batch stops as Stop Convert stops it, a running worker ends
    // first, and the window goes once nothing of the batch runs.
    m_frame->PostMessage(WM_CLOSE);
}

void ConversionSession::frameDestroyed()
{
    // The rows that ended as the window closed ("cancel") are still to be written.
    flushEndedRows(false);
    m_frame = nullptr;
    m_timer.stop();
}

void ConversionSession::finish()
{
    flushEndedRows(true);
    m_reporter.finish();
}
