/*
 * Sends URLs to a replaceable handler or, when none is set, to the desktop; ShellExecuteW turns
 * its text argument into a URL and takes the same route.
 */
#include "platform/shell/open_url.h"

#include <QDesktopServices>
#include <QString>

namespace shell {
namespace {

UrlOpener& currentOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

void setUrlOpener(UrlOpener opener)
{
    currentOpener() = std::move(opener);
}

bool openUrl(const QUrl& url)
{
    if (currentOpener())
        return currentOpener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace shell

std::intptr_t ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int)
{
    constexpr std::intptr_t kNoAssociation = 31; // SE_ERR_NOASSOC
    if (!file || (verb && QString::fromUtf16(verb) != QLatin1String("open")))
        return kNoAssociation;
    QString target = QString::fromUtf16(file);
    // A leading '/' means a local file, so a '#' in its name is not parsed as a URL fragment.
    QUrl url = target.startsWith(u'/') ? QUrl::fromLocalFile(target) : QUrl(target);
    return shell::openUrl(url) ? 42 : kNoAssociation;
}
