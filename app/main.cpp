// Wavory: the program. Its arguments are files and folders to add to the list; no options.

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
    QApplication::setApplicationVersion(wavoryVersion());
    QApplication::setOrganizationName(QStringLiteral("Quorvane Technology"));
    QApplication::setDesktopFileName(QStringLiteral("wavory"));
    registerWavoryResources();
    // Qt has taken its own options out; the rest are paths.
    theApp.m_pathsToAdd = QApplication::arguments().mid(1);

    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
