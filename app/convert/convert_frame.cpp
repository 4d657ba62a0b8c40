#include "app/convert/convert_frame.h"

CConvertFrame::CConvertFrame()
{
    m_batch.AddListener(this);
}

CConvertFrame::~CConvertFrame()
{
    m_batch.Abandon();
    // Closing waits for a running search without blocking; only a frame destroyed without being
    // closed gets here with one. Its windows are gone by now, so the search's sent messages return
    // at once and it stops at its next folder or row.
    if (QThread* search = m_searchThread.load()) {
        m_stopSearch = true;
        search->wait();
        delete search;
    }
}

const ui::MessageMap& CConvertFrame::messageMap()
{
    static const ui::MessageMap map(&CFrameWnd::messageMap(), {driverEntries(), addingEntries()});
    return map;
}

void CConvertFrame::OnUpdateBatchCommand(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_searchThread.load() == nullptr && !m_batch.IsRunning());
}

void CConvertFrame::OnUpdateStopConvert(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_batch.IsConverting());
}
