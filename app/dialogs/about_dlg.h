#pragma once
// CAboutDlg (template 100): the program's icon, version and the maker's notice.

#include "platform/ui/dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
