/*
 * Opens a web address or local file through the desktop and reports a failure in a message box
 * naming the address.
 */
#include "app/dialogs/web_pages.h"

#include "platform/shell/open_url.h"
#include "platform/ui/afxres.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QUrl>

#include <string>

void openWebPage(HWND owner, const QString& address)
{
    // A leading slash marks a local path. fromLocalFile keeps a "#" or "%" in a file name literal,
    // where parsing it as an address would give them a meaning.
    const QUrl url = address.startsWith(u'/') ? QUrl::fromLocalFile(address) : QUrl(address);
    // The callback copies owner and address, because it may run after this function has returned.
    shell::openUrl(url, QCoreApplication::instance(), [owner, address] {
        // The owner may have closed while the opener ran.
        const std::u16string text = browserNotStartedMessage(address).toStdU16String();
        const std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
        MessageBoxW(IsWindow(owner) ? owner : nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    });
}

QString browserNotStartedMessage(const QString& address)
{
    return QStringLiteral("No web browser could be started to open:\n\n%1\n\nPlease open this address in a browser.")
        .arg(address);
}
