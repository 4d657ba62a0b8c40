// The batch's commands on the main frame: each passes on to the batch pool, which keeps the batch's
// state; the frame keeps the status bar and the deferred close.

#include "app/convert/convert_frame.h"
#include "app/list/file_entry.h"

#include <QFileInfo>

void CConvertFrame::OnBeginConvert() { m_batch.Begin(m_settings.FilesAtOnce()); }

void CConvertFrame::OnStopConvert() { m_batch.Stop(); }

void CConvertFrame::rowEnded(const RowEnd& end)
{
    // The output is the last file a done row keeps (its WAV, when kept, comes first). It is kept
    // in the row itself, so it moves with the row when rows above it go.
    CConvertList& list = m_wndView.m_list;
    const bool wrote = end.outcome == RowOutcome::Done && !end.files.isEmpty();
    const QString output = wrote ? end.files.back() : QString();
    list.SetItemText(end.row, ColumnOutput, wrote ? QFileInfo(output).fileName() : QString());
    list.SetCellTip(end.row, ColumnOutput, output);
}

QString CConvertFrame::RowOutputFile(int row) const
{
    return m_wndView.m_list.GetCellTip(row, ColumnOutput);
}

void CConvertFrame::finishingEncode()
{
    showStatusMessage(QStringLiteral("Finishing the file being encoded ..."));
    m_finishingShown = true;
}

void CConvertFrame::batchEnded()
{
    if (m_closeWhenWorkerEnds) {
        m_closeWhenWorkerEnds = false;
        PostMessage(WM_CLOSE);
        return;
    }
    if (m_finishingShown) {
        m_finishingShown = false;
        showStatusMessage({});
    }
}

int CConvertFrame::ListRows::rowCount() const { return m_list.GetItemCount(); }

QString CConvertFrame::ListRows::rowFolder(int row) const { return m_list.GetItemText(row, ColumnFolder); }

QString CConvertFrame::ListRows::rowFileName(int row) const { return m_list.SourceNameOf(row); }

int CConvertFrame::ListRows::rowTrack(int row) const { return m_list.TrackOf(row); }

QString CConvertFrame::ListRows::rowState(int row) const { return m_list.GetItemText(row, ColumnStats); }

void CConvertFrame::ListRows::setRowState(int row, QStringView state)
{
    m_list.SetItemText(row, ColumnStats, state.toString());
}

QString CConvertFrame::ListRows::addedFolderOf(int row) const { return m_list.AddedFolderOf(row); }

RowKey CConvertFrame::ListRows::rowKey(int row) const
{
    const std::uint64_t key = m_list.GetItemKey(row);
    if (key == 0)
        return kNoRow;
    m_lastRows[key] = row;
    return key;
}

int CConvertFrame::ListRows::rowOfKey(RowKey key) const
{
    // Rows only move up as rows before them go: looked for from where it was last seen, down.
    const auto seen = m_lastRows.find(key);
    const int row = m_list.FindItemKey(key, seen == m_lastRows.end() ? 0 : seen->second);
    if (row < 0)
        m_lastRows.erase(key);
    else
        m_lastRows[key] = row;
    return row;
}

void CConvertFrame::ListRows::setRowReason(int row, const QString& reason) { m_list.SetItemTip(row, reason); }
