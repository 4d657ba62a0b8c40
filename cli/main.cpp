// wavory-convert: Wavory's conversion engine from a terminal, without a window.

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/encoder_listing.h"
#include "cli/exit_status.h"

#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/shell/native_path.h"

#include <QString>
#include <QStringList>

#include <csignal>

namespace {

int usageError(const QString& message)
{
    Complain(message);
    WriteErr(QStringLiteral("Try 'wavory-convert --help' for more information.\n"));
    return kExitUsage;
}

QString fromUtf16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// What the registry files could not give, as one text; empty when they were read whole.
QString registryProblems()
{
    QStringList problems;
    for (const std::string& problem : registry::readProblems())
        problems.push_back(QString::fromStdString(problem));
    return problems.join(QStringLiteral("; "));
}

// An intact list with no entries is an answer (no encoder is installed: nothing printed, 0); a
// list that could not be read, or read only in part, is not (1, with the reason).
int listEncoders()
{
    const EncoderListing listing = ListInstalledEncoders();
    const QString unread = registryProblems();
    if (FAILED(listing.enumeratorStatus)) {
        const QString why = QString::fromUtf8(describeHResult(listing.enumeratorStatus));
        Complain(QStringLiteral("the encoder list cannot be read: %1").arg(unread.isEmpty() ? why : unread));
        return kExitRowFailed;
    }
    for (const std::u16string& name : listing.names)
        WriteOut(fromUtf16(name) + u'\n');
    for (const EncoderListing::BrokenEntry& broken : listing.broken) {
        QString why = QString::fromUtf8(describeHResult(broken.status));
        if (!broken.detail.empty())
            why += QStringLiteral(" (%1)").arg(QString::fromStdString(broken.detail));
        Complain(QStringLiteral("encoder entry %1 of %2 cannot be used: %3; it is left out")
                     .arg(broken.entry)
                     .arg(listing.entryCount)
                     .arg(why));
    }
    if (!unread.isEmpty()) {
        Complain(QStringLiteral("the encoder list may be incomplete: %1").arg(unread));
        return kExitRowFailed;
    }
    return kExitSuccess;
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // argv[0] is the program's own name and is not an argument.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(shell::pathFromNative(argv[i]));
    return arguments;
}

} // namespace

// cli/conversion_run.cpp
int RunConversion(const CommandLine& line, int argc, char** argv);

namespace {

int run(int argc, char** argv);

// Output that never arrived is a failure, whatever the batch did.
int checkedOutput(int status)
{
    // Asked after run has returned, so it covers the whole output. Only a success is turned into a
    // failure: 0 becomes kExitRowFailed, while 2 or 130 stays as it is and keeps telling why the
    // run ended.
    const QString lost = OutputLostReason();
    if (lost.isEmpty())
        return status;
    Complain(QStringLiteral("the output could not be written to standard output: %1").arg(lost));
    return status == kExitSuccess ? kExitRowFailed : status;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that goes away (| head) must not kill a batch half way through a file.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, writing to a closed pipe fails with an error instead of ending the
    // process, which leaves the loss to be reported here.
    return checkedOutput(run(argc, argv));
}

namespace {

int run(int argc, char** argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(argumentsOf(argc, argv));
    // No command line means that parsing failed, and parsed.error says why; commandLine must not
    // be dereferenced before this check.
    if (!parsed.commandLine)
        return usageError(parsed.error);
    const CommandLine& line = *parsed.commandLine;
    switch (line.action) {
    case CommandLine::Action::Help:
        WriteOut(UsageText());
        return kExitSuccess;
    case CommandLine::Action::Version:
        WriteOut(VersionText());
        return kExitSuccess;
    case CommandLine::Action::ListEncoders: {
        // COM is initialised here for the listing alone; help and version return without it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The COM pointers live inside this call, so they are released before CoUninitialize.
        const int status = listEncoders();
        CoUninitialize();
        return status;
    }
    // The one action that leaves the switch; the others return their status from it.
    case CommandLine::Action::Convert:
        break;
    }
    return RunConversion(line, argc, argv);
}

} // namespace
