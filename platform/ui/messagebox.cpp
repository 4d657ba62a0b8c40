#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <mutex>

namespace ui {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

MessageBoxSink& currentSink()
{
    static MessageBoxSink sink;
    return sink;
}

bool haveGui()
{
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

int writeToStandardError(const MessageBoxRecord& record)
{
    std::fprintf(stderr, "%s: %s\n", QString::fromStdU16String(record.caption).toUtf8().constData(),
                 QString::fromStdU16String(record.text).toUtf8().constData());
    return defaultMessageBoxAnswer(record.type);
}

} // namespace

MessageBoxSink setMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard lock(sinkMutex());
    MessageBoxSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

int defaultMessageBoxAnswer(UINT type)
{
    return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
}

} // namespace ui

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    ui::MessageBoxRecord record{owner, text ? text : u"", caption ? caption : u"", type};
    ui::MessageBoxSink sink;
    {
        std::lock_guard lock(ui::sinkMutex());
        sink = ui::currentSink();
    }
    if (sink)
        return sink(record);
    if (!ui::haveGui())
        return ui::writeToStandardError(record);
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        return ui::showOnGuiThread(record);
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        app, [&] { answer = ui::showOnGuiThread(record); }, Qt::BlockingQueuedConnection);
    return answer;
}
