/*
 * Joins the frame's message-map sections to CFrameWnd's map and enables the batch and stop
 * commands from the frame's state.
 */
#include "engine/frame/convert_frame.h"

CConvertFrame::CConvertFrame() = default;

CConvertFrame::~CConvertFrame() = default;

const ui::MessageMap& CConvertFrame::messageMap()
{
    // Built once, on the first call.
    static const ui::MessageMap map(&CFrameWnd::messageMap(), {driverEntries(), addingEntries()});
    return map;
}

void CConvertFrame::OnUpdateBatchCommand(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_searchThread.load() == nullptr && !m_converting);
}

void CConvertFrame::OnUpdateStopConvert(CCmdUI* cmdUI)
{
    cmdUI->Enable(m_converting);
}
