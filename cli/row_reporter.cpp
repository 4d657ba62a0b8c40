#include "cli/row_reporter.h"

#include "cli/console.h"
#include "cli/report_format.h"
#include "engine/batch/row_state.h"

namespace {
// Back to the start of the line and clear it.
const QString kEraseLine = QStringLiteral("\r\x1b[K");
} // namespace

RowReporter::RowReporter(bool live) : m_live(live) {}

void RowReporter::setRowCount(int rows)
{
    std::lock_guard lock(m_mutex);
    m_rowCount = rows;
    drawLiveLocked();
}

void RowReporter::showProgress(const QString& name, const QString& state)
{
    std::lock_guard lock(m_mutex);
    if (name == m_name && state == m_state)
        return;
    m_name = name;
    m_state = state;
    drawLiveLocked();
}

void RowReporter::rowEnded(const QString& state, const QString& source, const QStringList& files, const QString& reason)
{
    std::lock_guard lock(m_mutex);
    ++m_rowsEnded;
    if (state == QStringView(item_state::kFailed))
        ++m_rowsFailed;
    m_name.clear();
    m_state.clear();
    eraseLiveLocked();
    WriteOut(RowEndLine(state, source, files, reason));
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

void RowReporter::finish()
{
    std::lock_guard lock(m_mutex);
    eraseLiveLocked();
}

void RowReporter::eraseLiveLocked()
{
    if (!m_liveShown)
        return;
    WriteOut(kEraseLine);
    m_liveShown = false;
}

void RowReporter::drawLiveLocked()
{
    if (!m_live)
        return;
    WriteOut(kEraseLine + LiveLine({m_rowsEnded, m_rowCount, m_name, m_state}, TerminalWidth() - 1));
    m_liveShown = true;
}
