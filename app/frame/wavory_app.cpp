/*
 * Starts the application and ends it again. InitInstance goes through start-up step by step and
 * returns FALSE when COM or the main frame fails, after telling the user or standard error.
 * ExitInstance undoes what was reached, and main calls it even after a failed start. m_pathsToAdd
 * must therefore be filled before InitInstance, which hands it to the frame as its last step.
 */
#include "app/frame/wavory_app.h"

#include "app/dialogs/web_pages.h"
#include "app/frame/main_frame.h"
#include "app/frame/registry_notice.h"
#include "platform/com/activation.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include <QMainWindow>

#include <cstdio>

CWavoryApp::CWavoryApp()
{
    EnableHtmlHelp();
}

const ui::MessageMap& CWavoryApp::messageMap()
{
    static const ui::MessageMap map(&CWinApp::messageMap(), {aboutEntries()});
    return map;
}

BOOL CWavoryApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    InstallRegistryNoticeBox();

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        std::u16string text = ui::loadString(IDP_OLE_INIT_FAILED).toStdU16String();
        std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
        return FALSE;
    }
    m_comInitialized = true;

    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    // A frame whose creation fails has already deleted itself.
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr)) {
        // HtmlHelp tests this pointer before using it, so it must not keep the address of the
        // deleted frame.
        m_pMainWnd = nullptr;
        std::fprintf(stderr, "wavory: the main window could not be created.\n");
        return FALSE;
    }
    frame->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIcon(IDR_MAINFRAME)));
    frame->showBatchAsAWhole();
    // The geometry goes back before the first show, so the window does not appear at its default
    // place and then jump.
    if (frame->restoreWindowGeometry())
        frame->mainWindow()->showMaximized();
    else
        frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->addNamedPaths(m_pathsToAdd);
    return TRUE;
}

int CWavoryApp::ExitInstance()
{
    RemoveRegistryNoticeBox();
    // CoUninitialize may only balance a CoInitializeEx that succeeded; the flag is still false
    // when start-up ended at or before that call.
    if (m_comInitialized) {
        CoUninitialize();
        m_comInitialized = false;
    }
    return CWinApp::ExitInstance();
}

void CWavoryApp::HtmlHelp(std::uintptr_t, UINT)
{
    openWebPage(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, wavoryShareDir() + QStringLiteral("/help/index.html"));
}
