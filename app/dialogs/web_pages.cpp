#include "app/dialogs/web_pages.h"

#include "platform/shell/open_url.h"
#include "platform/ui/wnd.h"

void openWebPage(HWND owner, const char16_t* address)
{
    ShellExecuteW(owner, u"open", address, nullptr, nullptr, SW_SHOW);
}
