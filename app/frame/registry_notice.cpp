/*
 * Carries registry notices from whichever thread raises them to a warning box on the GUI thread,
 * by way of the application's event queue. Installing sets the sink and removing clears it.
 */
#include "app/frame/registry_notice.h"

#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "resources/resource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

void InstallRegistryNoticeBox()
{
    registry::setNoticeSink([](const std::string& message) {
        // Queued even on the GUI thread: a modal box there would keep the file locked meanwhile.
        const std::u16string text = QString::fromStdString(message).toStdU16String();
        // The text is captured by value, since the message belongs to the caller and may be gone
        // when the box is shown.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [text] {
                // The frame is looked up when the notice is shown, so one posted before the frame
                // existed can still get it as owner.
                CWnd* frame = AfxGetMainWnd();
                const std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
                MessageBoxW(frame ? frame->GetSafeHwnd() : nullptr, text.c_str(), caption.c_str(),
                            MB_OK | MB_ICONWARNING);
            },
            Qt::QueuedConnection);
    });
}

void RemoveRegistryNoticeBox()
{
    registry::setNoticeSink({});
}
