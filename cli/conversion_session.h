#pragma once
// One run of wavory-convert: the rows are added as Add File(s) and Add Folder add them, in the order
// of the command line; then the run's batch engines convert them, each one row at a time, taking
// the next row of the list as they become free, and a row's line is written as it ends. With one
// engine that is the window's batch, row by row. The session decides nothing about a row itself:
// states, files and outcomes are the drivers'.
//
// Use (GUI thread, COM initialised, a QCoreApplication):
//   ConversionSession session(paths, reporter, jobs);
//   session.start();  QCoreApplication::exec();   // the loop is quit once nothing of the run is left
//   session.finish();

#include "cli/conversion_engine.h"
#include "cli/row_reporter.h"
#include "engine/adding/folder_search.h"
#include "engine/progress/batch_progress.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QThread;

class ConversionSession final : public QObject, private EngineHost {
public:
    // [GUI thread] paths: absolute, in command-line order. jobs: the number of batch engines (1 or more).
    ConversionSession(const QStringList& paths, RowReporter& reporter, int jobs = 1);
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

    // EngineHost: the live line, the finished lines, the next row for a free engine.
    void engineRowState(int slot, int row, const QString& state) override;
    void engineRowEnded(int slot, const RowEnd& end) override;
    void engineFree(int slot) override;
    void engineRowStarted(int row) override;
    void engineRowLengthKnown(int row, double seconds) override;
    void engineRowProgressed(int row, const RowProgress& progress) override;
    // The overall percentage and time left into the live line.
    void showOverall();

    void addRow(const QString& path, const QString& addedFolder = {});
    void nextStep();
    void startSearch(const QStringList& folders);
    void afterSearch();
    void beginConvert();
    // Hands rows to the engine until one keeps it busy or no row is left.
    void feed(ConversionEngine& engine);
    // Once no engine runs: after a stop, the rows no engine began end "cancel"; the loop is quit.
    void endIfIdle();
    // Quits the event loop (once).
    void done();

    RowReporter& m_reporter;
    std::vector<ConversionRow> m_list;
    std::vector<std::unique_ptr<ConversionEngine>> m_engines;
    // The batch as a whole, over every engine.
    BatchProgress m_progress;
    // The next row of the list no engine has taken.
    int m_nextRow = 0;
    std::deque<Step> m_steps;
    QThread* m_search = nullptr;
    std::atomic_bool m_stopSearch{false};
    FolderSearchOutcome m_found; // written by the search thread until it has finished
    bool m_converting = false;
    bool m_feeding = false;
    bool m_closing = false;
    bool m_done = false;
    int m_interruptedBy = 0;
    int m_pathsLeftOut = 0;
};
