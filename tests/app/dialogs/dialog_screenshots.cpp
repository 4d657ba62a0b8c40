// Pictures of the start-up advertisement and the Options dialog as the running program shows them.
// Usage: wavory_dialog_screenshots OUTPUT_FOLDER   (scripts/dialog_screenshots.sh runs it under Xvfb
// with the plug-ins registered in a private registry)

#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "platform/ui/dialog_controls.h"
#include "resources/dialog_templates.h"
#include "resources/wavory_resources.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Runs then once a modal dialog is up (polling, so it works for a dialog of any module).
void whenDialogOpens(std::function<void(QDialog*)> then)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, then] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        // Let it paint first.
        QTimer::singleShot(300, dialog, [dialog, then] { then(dialog); });
    });
    poll->start(50);
}

// The dialog with the part of the main window around it, from the screen.
bool shoot(QWidget* frame, QDialog* dialog, const QString& path)
{
    const QRect area = frame->frameGeometry().united(dialog->frameGeometry()).adjusted(-8, -8, 8, 8);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const bool ok = shot.save(path);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(path), shot.width(),
                 shot.height());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QApplication::setApplicationName(QStringLiteral("Wavory"));
    registerWavoryResources();

    CWavoryApp app;
    if (!app.InitInstance())
        return 1;
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    frame->mainWindow()->setGeometry(40, 40, 900, 560);
    int failures = 0;

    // The advertisement comes by itself from the frame's timer.
    whenDialogOpens([&](QDialog* advert) {
        failures += !shoot(frame->mainWindow(), advert, out.filePath(QStringLiteral("advertisement.png")));
        advert->close();
        QTimer::singleShot(300, [&] {
            whenDialogOpens([&](QDialog* options) {
                // An encoder chosen and the special folder on, so every control shows something.
                QWidget* special = ui::findDialogControl(options, IDC_SPECIAL_FOLDER);
                QMetaObject::invokeMethod(special, "click");
                auto* encoders = static_cast<QComboBox*>(ui::findDialogControl(options, IDC_ENCODER));
                encoders->setCurrentIndex(encoders->findText(QStringLiteral("Lame Encoder")));
                QTimer::singleShot(200, options, [&, options] {
                    failures += !shoot(frame->mainWindow(), options, out.filePath(QStringLiteral("options-dialog.png")));
                    options->close();
                    QTimer::singleShot(200, [&] { frame->DestroyWindow(); });
                });
            });
            frame->SendMessage(WM_COMMAND, ID_OPTIONS, 0);
        });
    });
    app.Run();
    app.ExitInstance();
    return failures == 0 ? 0 : 1;
}
