// The batch's commands and messages on the main frame: each passes on to the batch driver, which
// keeps the batch's state; the frame keeps the status bar and the deferred close.

#include "app/convert/convert_frame.h"
#include "app/list/file_entry.h"
#include "engine/batch/row_state.h"

#include <QFileInfo>

void CConvertFrame::OnBeginConvert()
{
    m_batch.SetMessageWindow(GetSafeHwnd());
    m_batch.Begin();
}

void CConvertFrame::OnStopConvert()
{
    m_batch.Stop();
}

LRESULT CConvertFrame::OnDecodeEvent(WPARAM wParam, LPARAM lParam)
{
    return m_batch.OnDecodeEvent(wParam, lParam);
}

LRESULT CConvertFrame::OnDecodeProgress(WPARAM wParam, LPARAM lParam)
{
    return m_batch.OnDecodeProgress(wParam, lParam);
}

LRESULT CConvertFrame::OnEncodeProgress(WPARAM wParam, LPARAM lParam)
{
    return m_batch.OnEncodeProgress(wParam, lParam);
}

LRESULT CConvertFrame::OnEncodeDone(WPARAM wParam, LPARAM lParam)
{
    return m_batch.OnEncodeDone(wParam, lParam);
}

void CConvertFrame::rowEnded(const RowEnd& end)
{
    // The output is the last file a done row keeps (its WAV, when kept, comes first). It is kept
    // in the row itself, so it moves with the row when rows above it go.
    CConvertList& list = m_wndView.m_list;
    const bool wrote = end.state == QStringView(item_state::kDone) && !end.files.isEmpty();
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

int CConvertFrame::ListRows::rowCount() const
{
    return m_list.GetItemCount();
}

QString CConvertFrame::ListRows::rowFolder(int row) const
{
    return m_list.GetItemText(row, ColumnFolder);
}

QString CConvertFrame::ListRows::rowFileName(int row) const
{
    return m_list.GetItemText(row, ColumnFilename);
}

QString CConvertFrame::ListRows::rowState(int row) const
{
    return m_list.GetItemText(row, ColumnStats);
}

void CConvertFrame::ListRows::setRowState(int row, QStringView state)
{
    m_list.SetItemText(row, ColumnStats, state.toString());
}

QString CConvertFrame::ListRows::addedFolderOf(int row) const
{
    return m_list.AddedFolderOf(row);
}

void CConvertFrame::ListRows::setRowReason(int row, const QString& reason)
{
    m_list.SetItemTip(row, reason);
}
