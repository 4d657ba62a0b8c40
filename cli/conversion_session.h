#pragma once
// One run of wavory-convert: the rows are added as Add File(s) and Add Folder add them, in the order
// of the command line; then the batch pool's engines convert them, as the window's batch does, and a
// row's line is written as it ends. The session decides nothing about a row itself: states, files
// and outcomes are the pool's.
//
// Use (GUI thread, COM initialised, a QCoreApplication):
//   ConversionSession session(paths, reporter, jobs);
//   session.start();  QCoreApplication::exec();   // the loop is quit once nothing of the run is left
//   session.finish();

#include "cli/row_reporter.h"
#include "engine/adding/folder_search.h"
#include "engine/batch/batch_pool.h"
#include "engine/batch/row_state.h"
#include "engine/batch/stored_batch_settings.h"
#include "engine/progress/batch_progress.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QThread;

// A row of the run's list. A run may hold 100 000 of them: rows of one folder share its text, a
// state shares its fixed text, and the reason is not kept (the row's line gives it as it ends).
struct ConversionRow {
    QString folder; // ends with a separator
    QString name;
    QString state;
    // The folder given whose search found the file; empty for a file given on its own.
    QString addedFolder;
    // The track of an album image the row converts (0: the whole file), and its name then.
    int track = 0;
    QString label;
    qint64 bytes = -1; // a track's share of its image; -1: the file's size
};

class ConversionSession final : public QObject, private BatchRows, private BatchListener {
public:
    // [GUI thread] paths: absolute, in command-line order; each is let go once its row is added.
    // jobs: the number of batch engines (1 or more).
    ConversionSession(QStringList paths, RowReporter& reporter, int jobs = 1);
    // [GUI thread] A running folder search is told to stop and waited for (it stops at its next
    // folder); running encode workers are left to end by themselves.
    ~ConversionSession() override;

    // [GUI thread] Starts adding rows; the batch follows, and the event loop is quit at its end.
    void start();
    // [GUI thread] Ctrl+C: every engine stops as the window's close stops a batch (the decode stops,
    // a running encode worker stops at its next block); rows no engine has begun end "cancel";
    // rows not yet added are not added.
    void interrupt(int signal);
    // [GUI thread, after the event loop has ended] Removes the live line; on a terminal the batch's
    // summary ("12 converted, 1 failed in 3:05") goes to standard error.
    void finish();

    // The signal that ended the run, 0 when none.
    int interruptedBy() const { return m_interruptedBy; }
    // Files and folders left out for their path length, and folders that cannot be read.
    int pathsLeftOut() const { return m_pathsLeftOut; }

private:
    struct Step {
        bool folders;
        QStringList paths;
    };

    // BatchRows: the run's list; rows are never removed, so a row's key is its index.
    int rowCount() const override { return static_cast<int>(m_list.size()); }
    QString rowFolder(int row) const override { return m_list.at(row).folder; }
    QString rowFileName(int row) const override { return m_list.at(row).name; }
    QString rowState(int row) const override { return m_list.at(row).state; }
    void setRowState(int row, QStringView state) override { m_list.at(row).state = item_state::keptText(state); }
    // The reason goes out with the row's end (rowEnded); nothing here reads it back.
    void setRowReason(int, const QString&) override { }
    QString addedFolderOf(int row) const override { return m_list.at(row).addedFolder; }
    int rowTrack(int row) const override { return m_list.at(row).track; }

    // BatchListener: the live line, the finished lines, the end of the run.
    void rowStateChanged(int row, const QString& state) override;
    void rowEnded(const RowEnd& end) override;
    void rowStarted(int row) override;
    void rowLengthKnown(int row, double seconds) override;
    void rowProgressed(int row, const RowProgress& progress) override;
    void batchEnded() override;
    // The overall percentage and time left into the live line.
    void showOverall();

    void addRow(const QString& path, const QString& addedFolder = {});
    void appendRow(const AddedRow& added, const QString& addedFolder);
    void nextStep();
    void startSearch(const QStringList& folders);
    void afterSearch();
    void beginConvert();
    // Quits the event loop (once).
    void done();

    RowReporter& m_reporter;
    // A deque: 100 000 rows grow in blocks, never copied into a list twice the size.
    std::deque<ConversionRow> m_list;
    const int m_jobs;
    StoredBatchSettings m_settings;
    BatchPool m_pool{*this, m_settings};
    // The batch as a whole, over every engine.
    BatchProgress m_progress;
    std::deque<Step> m_steps;
    QThread* m_search = nullptr;
    std::atomic_bool m_stopSearch{false};
    FolderSearchOutcome m_found;       // written by the search thread until it has finished
    std::vector<FoundRow> m_foundRows; // likewise: the rows of the files found, sheets read
    bool m_converting = false;
    bool m_closing = false;
    bool m_done = false;
    int m_interruptedBy = 0;
    int m_pathsLeftOut = 0;
};
