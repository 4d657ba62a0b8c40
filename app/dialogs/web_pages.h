#pragma once
// Opening the maker's pages in the user's browser; the result is not looked at.

#include "platform/ui/window.h"

// [GUI thread] owner may be null.
void openWebPage(HWND owner, const char16_t* address);
