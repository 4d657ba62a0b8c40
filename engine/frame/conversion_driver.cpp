// The conversion driver: walking the list and the decode stage of each row.

#include "engine/driver/output_paths.h"
#include "engine/driver/wav_layout.h"
#include "engine/frame/convert_frame.h"
#include "engine/list/file_entry.h"

#include <QFile>

namespace {

// The source's full path from the row's "Folder" (ending with a separator) and "Filename" texts.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// Rows that a batch still has to convert, and which Stop Convert therefore marks "cancel".
bool isStillToConvert(const QString& state)
{
    return item_state::isPickedUpByBeginConvert(state);
}

} // namespace

void CConvertFrame::SetRowState(int row, QStringView state)
{
    m_wndView.m_list.SetItemText(row, ColumnStats, state.toString());
}

void CConvertFrame::OnBeginConvert()
{
    // Not while the worker of a stopped batch still runs: the batch fields hold one row only.
    if (m_converting || m_encodeJob)
        return;
    ++m_batchGeneration;
    m_currentItem = 0;
    m_stopRequested = false;
    ConvertNext();
}

void CConvertFrame::ConvertNext()
{
    CConvertList& list = m_wndView.m_list;
    for (;;) {
        const int row = m_currentItem;
        m_bytesCopied = 0;
        m_currentItem = row + 1;
        if (row >= list.GetItemCount()) {
            m_converting = false;
            return;
        }
        const QString state = list.GetItemText(row, ColumnStats);
        if (m_stopRequested) {
            m_converting = false;
            // The rows the batch would still have converted (the row in progress is marked by Stop
            // Convert). Rows the user left out ("don't convert") or that are finished keep their
            // state, so a later Begin Convert neither converts what was left out nor a file twice.
            if (isStillToConvert(state))
                SetRowState(row, item_state::kCancel);
            continue;
        }
        m_converting = true;
        if (!item_state::isPickedUpByBeginConvert(state))
            continue;
        if (StartRow(row)) {
            m_currentItem = row;
            return;
        }
    }
}

bool CConvertFrame::StartRow(int row)
{
    CConvertList& list = m_wndView.m_list;
    const QString folder = list.GetItemText(row, ColumnFolder);
    const QString name = list.GetItemText(row, ColumnFilename);
    const QString source = joinPath(folder, name);
    const QString base = joinPath(OutputFolderFor(folder), name);
    const QString wavPath = ReplaceExtension(base, QStringLiteral(".wav"));
    m_sourcePath = source;

    // The source already is its WAV file only when it is that very file and holds integer PCM the
    // encoder can take as it is; any other WAV is decoded like every other source.
    if (wavPath.compare(base, Qt::CaseInsensitive) == 0 && IsSameFile(base, source)
        && ReadWavLayout(source).isIntegerPcm()) {
        m_wavPath = source;
        m_wavIsOurs = false;
        const std::optional<std::u16string> encoder = ChosenEncoder();
        if (!encoder) {
            SetRowState(row, item_state::kSkip);
            return false;
        }
        m_currentItem = row;
        if (StartEncode(*encoder))
            return true;
        SetRowState(row, item_state::kFailed);
        return false;
    }

    // A name of its own, never over an existing file (the row's own source included).
    const QString reserved = ReserveFreeName(wavPath);
    if (reserved.isEmpty()) {
        SetRowState(row, item_state::kFailed);
        return false;
    }
    m_wavPath = reserved;
    m_wavIsOurs = true;
    const HWND self = GetSafeHwnd();
    HRESULT hr = m_graph.Build(source.toStdU16String(), reserved.toStdU16String(), self);
    if (SUCCEEDED(hr))
        hr = m_graph.Run(self);
    if (FAILED(hr)) {
        m_graph.Stop();
        m_graph.Clear();
        QFile::remove(reserved);
        SetRowState(row, item_state::kFailed);
        return false;
    }
    m_decoding = true;
    SetRowState(row, item_state::kRunning);
    return true;
}

void CConvertFrame::FinishRow(QStringView state)
{
    SetRowState(m_currentItem, state);
    ConvertNext();
}

LRESULT CConvertFrame::OnDecodeProgress(WPARAM, LPARAM lParam)
{
    // Progress posted before a stop or a completion is of no row any more.
    if (!m_decoding)
        return 0;
    m_bytesCopied += static_cast<std::uint32_t>(lParam);
    SetRowState(m_currentItem, item_state::kbCopied(m_bytesCopied));
    return 0;
}

LRESULT CConvertFrame::OnDecodeEvent(WPARAM, LPARAM)
{
    if (!m_decoding)
        return 0;
    LONG code = 0;
    if (m_graph.TakeEvent(&code) != S_OK)
        return 0;
    if (code != EC_COMPLETE && !isAbortEvent(code))
        return 0;

    m_decoding = false;
    m_graph.Stop();
    m_graph.Clear();
    if (isAbortEvent(code)) {
        // The decode failed part way: what it wrote is no WAV anyone can use.
        QFile::remove(m_wavPath);
        FinishRow(item_state::kFailed);
        return 0;
    }

    QFile wav(m_wavPath);
    if (!wav.open(QIODevice::ReadOnly)) {
        FinishRow(item_state::kFailed);
        return 0;
    }
    const qint64 size = wav.size();
    wav.close();
    if (size == 0) {
        FinishRow(item_state::kDone);
        return 0;
    }
    const std::optional<std::u16string> encoder = ChosenEncoder();
    if (!encoder) {
        // The WAV file is the output: tagged on the worker's thread, never this one.
        if (!CopyTagsIntoOutput() || !StartTagWav())
            FinishRow(item_state::kDone);
        return 0;
    }
    if (!StartEncode(*encoder))
        FinishRow(item_state::kFailed); // the decoded WAV is kept
    return 0;
}
