/*
 * Keeps a live line below the finished lines by erasing it, writing the lasting text and drawing
 * it again, all under one lock so that messages from other threads cannot land in between. The
 * reporting methods take m_mutex and then call the Locked helpers, which expect it held. The mutex
 * is not recursive, so these methods must not call one another.
 */
#include "cli/row_reporter.h"

#include "cli/console.h"
#include "cli/report_format.h"
#include "engine/batch/row_state.h"

namespace {
// Back to the start of the line and clear it.
const QString kEraseLine = QStringLiteral("\r\x1b[K");
} // namespace

RowReporter::RowReporter(bool live) : m_live(live) { }

void RowReporter::setRowCount(int rows)
{
    std::lock_guard lock(m_mutex);
    m_rowCount = rows;
    drawLiveLocked();
}

void RowReporter::showProgress(int row, const QString& name, const QString& state)
{
    std::lock_guard lock(m_mutex);
    RunningRow& running = m_running[row];
    if (name == running.name && state == running.state)
        return;
    running = RunningRow{name, state};
    drawLiveLocked();
}

void RowReporter::rowEnded(int row, RowOutcome outcome, const QString& source, const QStringList& files,
                           const QString& reason)
{
    std::lock_guard lock(m_mutex);
    ++m_rowsEnded;
    if (outcome == RowOutcome::Failed)
        ++m_rowsFailed;
    // Removed before the redraw, or the row would show as ended and in progress at once.
    m_running.erase(row);
    eraseLiveLocked();
    WriteOut(RowEndLine(item_state::textOf(outcome).toString(), source, files, reason));
    if (!reason.isEmpty())
        Complain(source + QStringLiteral(": ") + reason);
    drawLiveLocked();
}

void RowReporter::complain(const QString& message)
{
    std::lock_guard lock(m_mutex);
    eraseLiveLocked();
    Complain(message);
    drawLiveLocked();
}

void RowReporter::setOverall(const QString& text)
{
    std::lock_guard lock(m_mutex);
    if (text == m_overall)
        return;
    m_overall = text;
    // Text that comes before the first draw or after finish is only stored, so a late update
    // cannot bring the live line back.
    if (m_liveShown)
        drawLiveLocked();
}

void RowReporter::finish(const QString& summary)
{
    std::lock_guard lock(m_mutex);
    eraseLiveLocked();
    if (m_live && !summary.isEmpty())
        WriteErr(summary + u'\n');
}

void RowReporter::eraseLiveLocked()
{
    // Also keeps the erase sequence out of output that has no live line.
    if (!m_liveShown)
        return;
    WriteOut(kEraseLine);
    m_liveShown = false;
}

void RowReporter::drawLiveLocked()
{
    if (!m_live)
        return;
    LiveProgress progress{m_rowsEnded, m_rowCount, {}, m_overall};
    for (const auto& [slot, running] : m_running)
        progress.running.push_back(running);
    // One column stays free so the cursor does not wrap, since the carriage return only reaches
    // the start of the current line.
    WriteOut(kEraseLine + LiveLine(progress, TerminalWidth() - 1));
    m_liveShown = true;
}
