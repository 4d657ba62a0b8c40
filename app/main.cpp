// Wavory: the program. No command-line options.

#include "app/frame/wavory_app.h"
#include "resources/wavory_resources.h"

#include <QApplication>

namespace {
// Constructed before main begins, so before QApplication exists: its constructor must not rely on
// a running Qt application.
CWavoryApp theApp;
} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wavory"));
    QApplication::setApplicationDisplayName(QStringLiteral("Wavory"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane Technology"));
    QApplication::setDesktopFileName(QStringLiteral("wavory"));
    registerWavoryResources();

    // When start-up fails, Run is never entered, so ExitInstance is called here before leaving
    // with status 1.
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
