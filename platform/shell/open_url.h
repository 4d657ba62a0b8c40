#pragma once
// Opening a web page or a document in the user's default application, replaceable by a test.

#include "platform/types/basic_types.h"
#include "platform/ui/window.h"

#include <QUrl>

#include <functional>

namespace shell {

// Opens url; false when nothing could open it.
using UrlOpener = std::function<bool(const QUrl&)>;

// [GUI thread] Replace the opener (tests); an empty function puts the desktop's back.
void setUrlOpener(UrlOpener opener);
// [GUI thread] Opens url with the opener in effect.
bool openUrl(const QUrl& url);

} // namespace shell

// [GUI thread] With the verb "open" (or none): opens file, a web address or a local path. Gives a
// value above 32 on success, as the platform does; the caller need not look at it.
std::intptr_t ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                            int show);
