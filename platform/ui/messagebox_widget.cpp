// The message box on a real display: QMessageBox, shown on the GUI thread.

#include "platform/ui/messagebox_widget.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace ui {
namespace {

bool haveGui()
{
    // The cast gives null for a missing application and for a plain QCoreApplication; widgets need
    // a QApplication.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int showOnGuiThread(const MessageBoxRecord& record)
{
    QMessageBox box;
    box.setWindowTitle(QString::fromStdU16String(record.caption));
    box.setText(QString::fromStdU16String(record.text));
    // Bits 4 to 7 hold the icon and bits 0 to 3 the buttons, so 0x34 is a warning with Yes and No.
    // An unlisted icon value leaves the box without an icon.
    switch (record.type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (record.type & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Ok: return IDOK;
    default: return (record.type & 0x0F) == MB_YESNO ? IDNO : IDCANCEL; // closed without a button
    }
}

} // namespace

std::optional<int> presentMessageBoxOnGui(const MessageBoxRecord& record)
{
    // An empty result makes MessageBoxW fall back to standard error.
    if (!haveGui())
        return std::nullopt;
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call from a thread to itself would deadlock, so the GUI thread shows the
    // box directly.
    if (QThread::currentThread() == app->thread())
        return showOnGuiThread(record);
    // The lambda may write to this local by reference because the call below returns only after it
    // has run.
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        app, [&] { answer = showOnGuiThread(record); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace ui
