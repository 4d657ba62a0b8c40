/*
 * Hands an address to the shell's "open" action and falls back to a message box that shows the
 * address when the shell reports an error.
 */
#include "app/dialogs/web_pages.h"

#include "platform/shell/open_url.h"
#include "platform/ui/afxres.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

#include <string>

namespace {

// ShellExecute's values up to 32 are its errors.
constexpr std::intptr_t kLastShellError = 32;

} // namespace

void openWebPage(HWND owner, const QString& address)
{
    const std::u16string file = address.toStdU16String();
    // The result is a status number here: 31 would bring up the message box, 33 would not.
    if (ShellExecuteW(owner, u"open", file.c_str(), nullptr, nullptr, SW_SHOW) > kLastShellError)
        return;
    // Both strings are held in locals because the box reads them through plain pointers until it
    // is closed.
    const std::u16string text = browserNotStartedMessage(address).toStdU16String();
    const std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

QString browserNotStartedMessage(const QString& address)
{
    return QStringLiteral("No web browser could be started to open:\n\n%1\n\nPlease open this address in a browser.")
        .arg(address);
}
