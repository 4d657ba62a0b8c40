#pragma once
// One run of wavory-convert: the rows are added as Add File(s) and Add Folder add them, in the order
// of the command line; then the batch driver runs over them, and a row's line is written when it
// ends, in row order. The session decides nothing about a row itself: states, files and outcomes
// are the driver's.
//
// Use (GUI thread, COM initialised, a QCoreApplication):
//   ConversionSession session(paths, reporter);
//   session.start();  QCoreApplication::exec();   // the loop is quit once nothing of the run is left
//   session.finish();

#include "cli/row_reporter.h"
#include "engine/adding/folder_search.h"
#include "engine/batch/batch_driver.h"
#include "engine/batch/batch_message_window.h"
#include "engine/batch/stored_batch_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <map>
#include <vector>

class QThread;

class ConversionSession final : public QObject, private BatchRows, private BatchListener {
public:
    // [GUI thread] paths: absolute, in command-line order.
    ConversionSession(const QStringList& paths, RowReporter& reporter);
    // [GUI thread] A running folder search is told to stop and waited for (it stops at its next
    // folder); a running encode worker is left to end by itself.
    ~ConversionSession() override;

    // [GUI thread] Starts adding rows; the batch follows, and the event loop is quit at its end.
    void start();
    // [GUI thread] Ctrl+C: the batch stops as the window's close stops it (Stop Convert, then a
    // running encode worker stops at its next block); rows not yet added are not added.
    void interrupt(int signal);
    // [GUI thread, after the event loop has ended] Writes the lines still held back.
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
    struct Row {
        QString folder; // ends with a separator
        QString name;
        QString state;
        QString reason;
    };

    // BatchRows: the rows of this run.
    int rowCount() const override { return static_cast<int>(m_list.size()); }
    QString rowFolder(int row) const override { return m_list.at(row).folder; }
    QString rowFileName(int row) const override { return m_list.at(row).name; }
    QString rowState(int row) const override { return m_list.at(row).state; }
    void setRowState(int row, QStringView state) override { m_list.at(row).state = state.toString(); }
    void setRowReason(int row, const QString& reason) override { m_list.at(row).reason = reason; }

    // BatchListener: the live line, the finished lines, the end of the run.
    void rowStateChanged(int row, const QString& state) override;
    void rowEnded(const RowEnd& end) override;
    void batchEnded() override;

    void addRow(const QString& path);
    void nextStep();
    void startSearch(const QStringList& folders);
    void afterSearch();
    void beginConvert();
    void flushEndedRows();
    // Quits the event loop (once).
    void done();

    RowReporter& m_reporter;
    std::vector<Row> m_list;
    StoredBatchSettings m_settings;
    BatchDriver m_driver{*this, m_settings};
    BatchMessageWindow m_window{m_driver};
    std::deque<Step> m_steps;
    QThread* m_search = nullptr;
    std::atomic_bool m_stopSearch{false};
    FolderSearchOutcome m_found; // written by the search thread until it has finished
    bool m_converting = false;
    bool m_closing = false;
    bool m_done = false;
    int m_interruptedBy = 0;
    int m_pathsLeftOut = 0;
    std::map<int, RowEnd> m_ended;
    int m_nextRowToReport = 0;
};
