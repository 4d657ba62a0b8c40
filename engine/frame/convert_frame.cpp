#include "engine/frame/convert_frame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

CConvertFrame::CConvertFrame() = default;

CConvertFrame::~CConvertFrame() = default;

const ui::MessageMap& CConvertFrame::messageMap()
{
    static const ui::MessageMap map(&CFrameWnd::messageMap(), {
        {ui::onMessage(WM_CLOSE, &CConvertFrame::OnClose)}, driverEntries(), addingEntries()});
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

bool CConvertFrame::workersRunning() const
{
    return m_searchThread.load() != nullptr;
}

LRESULT CConvertFrame::OnClose(WPARAM, LPARAM)
{
    if (m_closing)
        return 0;
    m_closing = true;
    ShowWindow(SW_HIDE);
    // Never block here: a worker may be waiting in a message sent to this thread.
    if (workersRunning()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!workersRunning())
                loop.quit();
        });
        poll.start(20);
        loop.exec();
    }
    DestroyWindow();
    return 0;
}
