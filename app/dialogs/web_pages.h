#pragma once
// Opening the maker's pages and the user guide in the user's browser. When nothing opens the
// address (no browser, or the desktop's opener fails), a message box says so and names it, so the
// user can open it by hand.

#include "platform/ui/window.h"

#include <QString>

// [GUI thread] Returns at once; the message box may come later, when the opener has failed.
// address: a web address or a local file's path. owner: the window the message box belongs to;
// may be null.
void openWebPage(HWND owner, const QString& address);

// The message box's text when address could not be opened.
QString browserNotStartedMessage(const QString& address);
