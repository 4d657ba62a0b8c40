#include "cli/conversion_session.h"
#include "engine/adding/sheet_rows.h"

#include "engine/batch/row_state.h"
#include "engine/batch/stored_batch_settings.h"
#include "engine/driver/output_paths.h"
#include "platform/shell/directory.h"
#include "platform/shell/native_path.h"
#include "platform/shell/path.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

ConversionSession::ConversionSession(QStringList paths, RowReporter& reporter, int jobs)
    : m_reporter(reporter),
      m_jobs(std::max(jobs, 1))
{
    m_pool.AddListener(this);
    // Consecutive files are added together, consecutive folders searched together, in the order given.
    for (const QString& path : paths) {
        const bool folder = shell::kindOf(path) == shell::PathKind::Folder;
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
}

ConversionSession::~ConversionSession()
{
    // The search thread reads m_stopSearch and writes m_found, so it must have ended before these
    // members go.
    if (m_search) {
        m_stopSearch = true;
        m_search->wait();
    }
}

void ConversionSession::start() { nextStep(); }

void ConversionSession::addRow(const QString& path, const QString& addedFolder)
{
    // As the list adds a file: too long a path gives no row.
    if (!shell::fitsPathLimit(path))
        return;
    for (const AddedRow& added : RowsOfAddedFile(path))
        appendRow(added, addedFolder);
}

void ConversionSession::appendRow(const AddedRow& added, const QString& addedFolder)
{
    const shell::PathParts parts = shell::splitPath(added.path);
    // Files come folder by folder: the row before most often has this one's folder.
    const QString folder = !m_list.empty() && m_list.back().folder == parts.dir ? m_list.back().folder : parts.dir;
    m_list.push_back(ConversionRow{folder, parts.fname + parts.ext, item_state::keptText(item_state::kConvert),
                                   addedFolder, added.track, added.label, added.bytes});
}

void ConversionSession::nextStep()
{
    while (!m_closing && !m_search) {
        if (m_steps.empty()) {
            beginConvert();
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step.folders) {
            startSearch(step.paths);
        } else {
            // Each path goes once its row holds it: a long list is not kept twice.
            for (QString& path : step.paths)
                addRow(std::exchange(path, QString()));
        }
    }
}

void ConversionSession::startSearch(const QStringList& folders)
{
    m_stopSearch = false;
    // Where the batch will write each folder's files: an earlier run's outputs there are no sources.
    QStringList outputFolders;
    const StoredBatchSettings settings;
    for (const QString& folder : folders)
        outputFolders.push_back(settings.OutputFolderFor(folder));
    // The sheets and images found are read on the search thread too.
    m_search = QThread::create([this, folders, outputFolders] {
        m_found = SearchFoldersForFiles(folders, m_stopSearch, outputFolders);
        AppendFoundRows(m_found, 0, -1, m_stopSearch, m_foundRows);
        m_found.files.clear();
        m_found.addedFolders.clear();
    });
    // finished arrives on this thread after the search has returned.
    connect(m_search, &QThread::finished, this, [this] { afterSearch(); });
    m_search->start();
}

void ConversionSession::afterSearch()
{
    m_search->wait();
    delete std::exchange(m_search, nullptr);
    FolderSearchOutcome found = std::exchange(m_found, {});
    if (found.pathsTooLong > 0) {
        m_pathsLeftOut += found.pathsTooLong;
        m_reporter.complain(
            QStringLiteral("left out: %1 files or folders whose paths are too long").arg(found.pathsTooLong));
    }
    if (found.foldersUnreadable > 0) {
        m_pathsLeftOut += found.foldersUnreadable;
        m_reporter.complain(QStringLiteral("left out: %1 folders that cannot be read").arg(found.foldersUnreadable));
    }
    if (m_closing) {
        done();
        return;
    }
    std::vector<FoundRow> rows = std::exchange(m_foundRows, {});
    for (FoundRow& row : rows) {
        if (shell::fitsPathLimit(row.row.path))
            appendRow(row.row, row.addedFolder);
        row = FoundRow{};
    }
    nextStep();
}

void ConversionSession::beginConvert()
{
    const int rows = static_cast<int>(m_list.size());
    if (rows == 0)
        m_reporter.complain(QStringLiteral("no files to convert"));
    std::vector<BatchProgress::Row> sized;
    for (int row = 0; row < rows; ++row) {
        const ConversionRow& r = m_list.at(static_cast<std::size_t>(row));
        sized.push_back({row, std::max<qint64>(r.bytes >= 0 ? r.bytes : FileSizeOf(r.folder + r.name), 0)});
    }
    m_progress.begin(sized, m_settings.ChosenEncoder().has_value(), m_jobs);
    m_reporter.setRowCount(rows);
    showOverall();
    m_converting = true;
    // The batch's end comes as batchEnded, also for an empty list or rows that all end at once.
    m_pool.Begin(m_jobs);
}

void ConversionSession::rowStateChanged(int row, const QString& state)
{
    if (!item_state::isFinal(state))
        m_reporter.showProgress(row, m_list.at(row).track > 0 ? m_list.at(row).label : m_list.at(row).name, state);
}

void ConversionSession::rowStarted(int row)
{
    m_progress.rowStarted(row);
    showOverall();
}

void ConversionSession::rowLengthKnown(int row, double seconds) { m_progress.rowLengthKnown(row, seconds); }

void ConversionSession::rowProgressed(int row, const RowProgress& progress)
{
    m_progress.rowProgressed(row, progress);
    showOverall();
}

void ConversionSession::showOverall()
{
    const BatchEstimator::Estimate now = m_progress.estimate();
    QString text = PercentText(now.fraction);
    if (now.left)
        text += QStringLiteral(" \u00b7 ") + DurationText(*now.left) + QStringLiteral(" left");
    m_reporter.setOverall(text);
}

void ConversionSession::rowEnded(const RowEnd& end)
{
    m_progress.rowEnded(end.row, end.outcome);
    showOverall();
    const ConversionRow& row = m_list.at(end.row);
    // A track row names its sheet (or image) and its number: "/music/album.cue#3".
    const QString source = row.folder + row.name + (row.track > 0 ? u'#' + QString::number(row.track) : QString());
    m_reporter.rowEnded(end.row, end.outcome, source, end.files, end.reason);
}

void ConversionSession::batchEnded() { done(); }

void ConversionSession::interrupt(int signal)
{
    if (!m_interruptedBy)
        m_interruptedBy = signal;
    m_steps.clear();
    if (m_closing)
        return;
    m_closing = true;
    if (m_search) {
        m_stopSearch = true; // the search's end quits
        return;
    }
    // As the window's close: the batch stops as Stop Convert stops it, and running workers end
    // first (the batch's end comes as batchEnded).
    if (!m_converting) {
        done();
        return;
    }
    m_pool.StopForClose();
}

void ConversionSession::done()
{
    if (m_done)
        return;
    m_done = true;
    // Queued: the loop may not be running yet.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void ConversionSession::finish() { m_reporter.finish(m_progress.summary()); }
