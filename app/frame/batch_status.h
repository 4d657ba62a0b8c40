#pragma once
// BatchStatus: the batch as a whole in the main window. While a batch runs, the status bar's batch
// pane shows "File 3 of 12 · 41 % · 2:31 left" and the title "41 % — Wavory"; when it ends, the
// pane keeps the summary ("12 converted, 1 failed in 3:05") until the next batch, the title is
// the program's again, and when the window is not the active one the summary also goes out as a
// desktop notification.
//
// Call sequence: construct with the frame's parts, add it to the frame's batch pool as a
// listener; the pool then calls it. Everything on the GUI thread.

#include "engine/batch/batch_listener.h"
#include "engine/progress/batch_progress.h"

#include <QString>

#include <chrono>
#include <functional>

class CConvertList;

class BatchStatus final : public BatchListener {
public:
    // Where the batch shows. Each is called on the GUI thread.
    struct View {
        // Into the status bar's batch pane.
        std::function<void(const QString&)> showInPane;
        // The window's title.
        std::function<void(const QString&)> setTitle;
        // Whether the window is the active one (then no notification is needed).
        std::function<bool()> windowActive;
        // A desktop notification with this summary.
        std::function<void(const QString&)> notify;
    };

    // list: the rows whose sources are weighed (not owned; outlives this). title: the program's
    // own title. clock: the time now (tests pass a fake one).
    BatchStatus(const CConvertList& list, QString title, View view,
                BatchEstimator::Clock clock = &std::chrono::steady_clock::now);

    void batchBegan(const std::vector<int>& rows, bool encodes) override;
    void rowStarted(int row) override;
    void rowLengthKnown(int row, double seconds) override;
    void rowProgressed(int row, const RowProgress& progress) override;
    void rowEnded(const RowEnd& end) override;
    void rowsRemoved(const std::vector<int>& rows) override;
    void batchEnded() override;

private:
    void showProgress();

    const CConvertList& m_list;
    QString m_title;
    View m_view;
    BatchProgress m_progress;
};
