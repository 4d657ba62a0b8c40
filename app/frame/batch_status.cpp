/*
 * Turns the batch pool's listener calls into texts for the frame. Each call is passed to
 * BatchProgress, which does the reckoning; showProgress then asks it for an estimate and sends
 * that through the View functions. batchBegan must come first, as it sets the weights the estimate
 * rests on, and batchEnded replaces the progress with a summary.
 */
#include "app/frame/batch_status.h"

#include "app/list/convert_list.h"
#include "engine/driver/output_paths.h"

#include <algorithm>

BatchStatus::BatchStatus(const CConvertList& list, QString title, View view, BatchEstimator::Clock clock)
    : m_list(list),
      m_title(std::move(title)),
      m_view(std::move(view)),
      m_progress(std::move(clock))
{
}

void BatchStatus::batchBegan(const std::vector<int>& rows, bool encodes)
{
    std::vector<BatchProgress::Row> sized;
    sized.reserve(rows.size());
    for (int row : rows) {
        // A track weighs its share of its image.
        const qint64 trackBytes = m_list.TrackBytesOf(row);
        const QString source = m_list.GetItemText(row, ColumnFolder) + m_list.GetItemText(row, ColumnFilename);
        // A negative track size means the row is weighed by its whole source file. A file size
        // below 0 counts as 0, so it cannot lower the batch's total.
        sized.push_back({row, trackBytes >= 0 ? trackBytes : std::max<qint64>(FileSizeOf(source), 0)});
    }
    m_progress.begin(sized, encodes);
    showProgress();
}

void BatchStatus::rowStarted(int row)
{
    m_progress.rowStarted(row);
    showProgress();
}

// Nothing is redrawn here; the new length shows with the next update.
void BatchStatus::rowLengthKnown(int row, double seconds) { m_progress.rowLengthKnown(row, seconds); }

void BatchStatus::rowProgressed(int row, const RowProgress& progress)
{
    // A decode's progress tells no fraction, but its time moves the estimate on.
    m_progress.rowProgressed(row, progress);
    showProgress();
}

void BatchStatus::rowEnded(const RowEnd& end)
{
    // Redrawn only when BatchProgress reports that this end counted.
    if (m_progress.rowEnded(end.row, end.outcome))
        showProgress();
}

void BatchStatus::rowsRemoved(const std::vector<int>& rows)
{
    m_progress.rowsRemoved(rows);
    showProgress();
}

void BatchStatus::batchEnded()
{
    m_view.setTitle(m_title);
    // A batch that had nothing to convert leaves nothing to report.
    const QString summary = m_progress.summary();
    // Sent even when empty, which clears the last progress text from the pane.
    m_view.showInPane(summary);
    if (!summary.isEmpty() && !m_view.windowActive())
        m_view.notify(summary);
}

void BatchStatus::showProgress()
{
    const BatchEstimator::Estimate estimate = m_progress.estimate();
    // With no files to report on, the pane and the title stay as they are.
    if (estimate.files == 0)
        return;
    m_view.showInPane(ProgressText(estimate));
    m_view.setTitle(PercentText(estimate.fraction) + QStringLiteral(" \u2014 ") + m_title);
}
