/*
 * Only picks the dialog template; its behaviour is inherited from CDialog.
 */
#include "app/dialogs/about_dlg.h"

#include "resources/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
