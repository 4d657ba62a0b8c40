// The conversion itself: the options checked, the session run to its end on an event loop without
// any window, the exit status.

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/conversion_session.h"
#include "cli/exit_status.h"
#include "cli/file_list.h"
#include "cli/interrupts.h"
#include "cli/row_reporter.h"
#include "cli/run_settings.h"

#include "engine/driver/find_encoder.h"
#include "platform/base/processors.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/shell/native_path.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>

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

// Qt's notes about the environment (no runtime folder, say) are no business of someone converting
// files; its errors still show.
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
        const shell::PathKind kind = shell::kindOf(*line.outputFolder);
        if (kind != shell::PathKind::Missing && kind != shell::PathKind::Folder)
            return usageError(QStringLiteral("--output-folder: %1 is not a folder").arg(*line.outputFolder));
    }
    QStringList paths;
    for (const QString& path : line.paths)
        paths.push_back(AbsolutePath(path));
    for (const QString& list : line.filesFrom) {
        FileListRead read = ReadFileList(list, line.nulSeparated);
        if (!read.error.isEmpty())
            return usageError(QStringLiteral("--files-from: %1").arg(read.error));
        // A list of 100 000 paths: each made absolute in its place, never a second list beside it.
        for (QString& path : read.paths)
            path = AbsolutePath(path);
        paths += std::move(read.paths);
    }

    qInstallMessageHandler(quietQtMessages);
    // Qt sees no arguments: a path must never be taken for one of its options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    (void)argc;
    QCoreApplication application(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("wavory-convert"));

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
        return usageError(
            QStringLiteral("no installed encoder is named \"%1\" (see --list-encoders)").arg(*line.encoder));

    // Made only once every option has been found usable.
    if (line.outputFolder) {
        if (const QString whyNot = MakeOutputFolder(*line.outputFolder); !whyNot.isEmpty())
            return usageError(QStringLiteral("--output-folder: %1").arg(whyNot));
    }

    // From here on the stored settings are only read, with the options standing in for them.
    UseSettingsOverlay(OverlayFor(line));

    ConversionSession session(std::move(paths), reporter, line.jobs.value_or(base::processorsAvailable()));
    InterruptWatcher interrupts([&session](int signal) { session.interrupt(signal); });
    session.start();
    QCoreApplication::exec();
    session.finish();
    ui::setMessageBoxSink({});

    if (session.interruptedBy())
        return 128 + session.interruptedBy();
    if (reporter.rowsFailed() > 0 || session.pathsLeftOut() > 0)
        return kExitRowFailed;
    return kExitSuccess;
}
