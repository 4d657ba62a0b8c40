/*
 * Carries a widget program from construction to exit code. The constructor makes the object the
 * one AfxGetApp gives and installs the message box presenter; Run then enters Qt's event loop if
 * there is a main window, and ExitInstance supplies the result.
 */
#include "platform/ui/winapp.h"

#include "platform/ui/afxres.h"
#include "platform/ui/messagebox_widget.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <map>
#include <memory>

namespace {
CWinApp* g_app = nullptr;
} // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    return init && qobject_cast<QApplication*>(QCoreApplication::instance()) ? TRUE : FALSE;
}

CWinApp::CWinApp()
{
    g_app = this;
    ui::setMessageBoxPresenter(ui::presentMessageBoxOnGui);
}

CWinApp::~CWinApp()
{
    // An application object constructed later has taken the slot over and must not be cleared by
    // this one.
    if (g_app == this)
        g_app = nullptr;
}

const ui::MessageMap& CWinApp::messageMap()
{
    static const ui::MessageMap map(&ui::MessageWindow::messageMap(), {
        ui::onCommand(ID_APP_EXIT, &CWinApp::OnAppExit),
    });
    return map;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    if (!m_pMainWnd)
        return ExitInstance();
    // The loop's own return value is dropped; the exit code comes from ExitInstance.
    QApplication::exec();
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::OnAppExit()
{
    // The main window gets WM_CLOSE instead of the loop being stopped here, so its own close
    // handling applies.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

QString CWinApp::helpFilePath() const
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The program /opt/demo/bin/demo gives /opt/demo/share/demo/help/index.html once cleanPath has
    // folded the "..".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + name +
                           QStringLiteral("/help/index.html"));
}

void CWinApp::HtmlHelp(std::uintptr_t, UINT)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFilePath()));
}

HICON CWinApp::LoadIcon(UINT id)
{
    // The cache owns the icons, so a returned handle stays valid until program exit and callers
    // must not delete it. A null icon is not kept, so the next call tries again.
    static std::map<UINT, std::unique_ptr<QIcon>> loaded;
    auto& icon = loaded[id];
    if (!icon) {
        QIcon made = ui::loadIcon(id);
        if (made.isNull())
            return nullptr;
        icon = std::make_unique<QIcon>(made);
    }
    return icon.get();
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}
