#pragma once
// The terminal side of a run: a line per row as it ends, and on a terminal a live line with the rows
// in progress (by row) and the batch's progress, kept below the finished lines.

#include "cli/report_format.h"
#include "engine/batch/batch_listener.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>

class RowReporter {
public:
    // live: draw the live line (standard output is a terminal).
    explicit RowReporter(bool live);

    // [GUI thread] The batch's size, once every row has been added.
    void setRowCount(int rows);
    // [GUI thread] A row in progress (by its number in the list), and its state text.
    void showProgress(int row, const QString& name, const QString& state);
    // [GUI thread] A row has ended: its line is written at once; a reason the row keeps also goes
    // to standard error as "wavory-convert: <source>: <reason>".
    void rowEnded(int row, RowOutcome outcome, const QString& source, const QStringList& files,
                  const QString& reason = {});
    // [any thread] A message for the user on standard error, below the finished lines.
    void complain(const QString& message);
    // [GUI thread] The batch's overall percentage and time left ("41 % · 2:31 left"), shown in the
    // live line after the count of rows ended.
    void setOverall(const QString& text);
    // [GUI thread] Removes the live line (the run is over); with the live line, summary (if any)
    // goes to standard error as the last word.
    void finish(const QString& summary = {});

    int rowsEnded() const { return m_rowsEnded; }
    int rowsFailed() const { return m_rowsFailed; }

private:
    void eraseLiveLocked();
    void drawLiveLocked();

    const bool m_live;
    std::mutex m_mutex;
    bool m_liveShown = false;
    int m_rowCount = 0;
    int m_rowsEnded = 0;
    int m_rowsFailed = 0;
    QString m_overall;
    // The rows in progress, by their number in the list.
    std::map<int, RunningRow> m_running;
};
