// A row's reason in the status bar, and the question asked before closing on running work.

#include "app/convert/convert_frame.h"
#include "app/list/file_entry.h"
#include "engine/driver/failure_reasons.h"
#include "platform/ui/afxres.h"
#include "platform/ui/controlbars.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"

#include <QStatusBar>

QString CConvertFrame::RowReason(int row) const
{
    return m_wndView.m_list.GetItemTip(row);
}

bool CConvertFrame::isWorkRunning() const
{
    return m_batch.IsRunning() || m_searchThread.load();
}

void CConvertFrame::showStatusMessage(const QString& text)
{
    auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
    if (!bar || !bar->statusBar())
        return;
    if (text.isEmpty()) {
        // Only what the frame put there itself: another message (paths left out) stays.
        if (!m_statusShown.isEmpty() && bar->statusBar()->currentMessage() == m_statusShown)
            bar->statusBar()->clearMessage();
    } else {
        bar->statusBar()->showMessage(text);
    }
    m_statusShown = text;
}

void CConvertFrame::showRowReason(int row)
{
    showStatusMessage(row >= 0 ? RowReason(row) : QString());
}

bool CConvertFrame::ConfirmStopForClose()
{
    const std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
    return MessageBox(GetSafeHwnd(), u"A conversion is running. Stop it and quit?", caption.c_str(),
                      MB_YESNO | MB_ICONWARNING)
           == IDYES;
}
