#include "platform/shell/open_url.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace shell {
namespace {

UrlOpener& currentOpener()
{
    static UrlOpener opener;
    return opener;
}

// Runs xdg-open on url; false when it is not on PATH. Its end is awaited on the event loop.
bool startXdgOpen(const QUrl& url, QObject* context, std::function<void()> nothingOpened)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty())
        return false;
    // Not owned by anything: a browser it runs in the foreground may outlive the window.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QPointer<QObject> watched = context;
    auto failed = [watched, nothingOpened = std::move(nothingOpened)] {
        if (watched && nothingOpened)
            nothingOpened();
    };
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            failed();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        // A crash or a lost pipe still ends in finished.
        if (error != QProcess::FailedToStart)
            return;
        failed();
        process->deleteLater();
    });
    process->start(program, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    return true;
}

} // namespace

void setUrlOpener(UrlOpener opener) { currentOpener() = std::move(opener); }

void openUrl(const QUrl& url, QObject* context, std::function<void()> nothingOpened)
{
    if (currentOpener()) {
        if (!currentOpener()(url) && nothingOpened)
            nothingOpened();
        return;
    }
    if (startXdgOpen(url, context, nothingOpened))
        return;
    if (!QDesktopServices::openUrl(url) && nothingOpened)
        nothingOpened();
}

} // namespace shell
