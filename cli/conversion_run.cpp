// The conversion itself: the options checked, Wavory's frame created without a window on screen,
// the session run to its end, the exit status.

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/conversion_session.h"
#include "cli/exit_status.h"
#include "cli/headless_frame.h"
#include "cli/interrupts.h"
#include "cli/row_reporter.h"
#include "cli/run_settings.h"

#include "engine/driver/find_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/winapp.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include <QApplication>
#include <QFileInfo>

namespace {

int usageError(const QString& message)
{
    Complain(message);
    WriteErr(QStringLiteral("Try 'wavory-convert --help' for more information.\n"));
    return kExitUsage;
}

// An encoder named on the command line must be one the batch can find, by the batch's own lookup.
bool encoderInstalled(const QString& name)
{
    com::ComPtr<IAudioEncoder> encoder;
    return SUCCEEDED(FindEncoderByName(name.toStdU16String(), encoder.put()));
}

// Qt's notes about the environment (no runtime folder, fonts of the off-screen platform) are no
// business of someone converting files; its errors still show.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        WriteErr(message + u'\n');
}

} // namespace

int RunConversion(const CommandLine& given, int argc, char** argv)
{
    CommandLine line = given;
    if (line.outputFolder) {
        line.outputFolder = AbsolutePath(*line.outputFolder);
        if (!QFileInfo(*line.outputFolder).isDir())
            return usageError(QStringLiteral("--output-folder: no folder %1").arg(*line.outputFolder));
    }
    QStringList paths;
    for (const QString& path : line.paths)
        paths.push_back(AbsolutePath(path));

    // No window is shown: the frame lives off screen unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtMessages);
    // Qt sees no arguments: a path must never be taken for one of its options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    (void)argc;
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("wavory-convert"));
    registerWavoryResources();

    RowReporter reporter(OutputIsTerminal());
    // A plug-in that tells the user something does so on standard error, never in a box.
    ui::setMessageBoxSink([&reporter](const ui::MessageBoxRecord& box) {
        const QString caption = QString::fromStdU16String(box.caption);
        const QString text = QString::fromStdU16String(box.text);
        reporter.complain(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
        return ui::defaultMessageBoxAnswer(box.type);
    });

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        Complain(QStringLiteral("the component runtime cannot be initialised"));
        return kExitRowFailed;
    }
    struct ComScope {
        ~ComScope() { CoUninitialize(); }
    } comScope;

    if (line.encoder && !encoderInstalled(*line.encoder))
        return usageError(QStringLiteral("no installed encoder is named \"%1\" (see --list-encoders)")
                              .arg(*line.encoder));

    // From here on the stored settings are only read, with the options standing in for them.
    UseSettingsOverlay(OverlayFor(line));

    CWinApp app;
    auto* frame = new CHeadlessFrame;
    app.m_pMainWnd = frame;
    // A frame whose creation fails has already deleted itself.
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr)) {
        app.m_pMainWnd = nullptr;
        Complain(QStringLiteral("the conversion engine could not be started"));
        return kExitRowFailed;
    }

    ConversionSession session(frame, paths, reporter);
    InterruptWatcher interrupts([&session](int signal) { session.interrupt(signal); });
    session.start();
    app.Run();
    session.finish();
    ui::setMessageBoxSink({});

    if (session.interruptedBy())
        return 128 + session.interruptedBy();
    if (reporter.rowsFailed() > 0 || session.pathsLeftOut() > 0)
        return kExitRowFailed;
    return kExitSuccess;
}
