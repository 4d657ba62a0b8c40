#pragma once
// Opening a web page, a document or a folder in the user's default application, replaceable by a
// test.
//
// The desktop's opener is `xdg-open` from PATH, run without waiting for it: it has failed when it
// cannot be started or exits with an error (no browser or file manager for the address). Without
// `xdg-open`, Qt's own desktop services are asked.

#include <QObject>
#include <QUrl>

#include <functional>

namespace shell {

// Opens url; false when nothing could open it.
using UrlOpener = std::function<bool(const QUrl&)>;

// [GUI thread] Replace the opener (tests); an empty function puts the desktop's back.
void setUrlOpener(UrlOpener opener);

// [GUI thread] Opens url with the opener in effect and returns at once. nothingOpened runs on the
// GUI thread when nothing opened it: at once (a test's opener said so, or no opener could be
// started) or later, when the desktop's opener exits with an error; never once context is gone.
// It runs at most once, and not at all when the url was opened.
void openUrl(const QUrl& url, QObject* context, std::function<void()> nothingOpened);

} // namespace shell
