#include "cli/console.h"

#include "platform/base/full_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const QByteArray& bytes)
{
    // A closed pipe: nothing more can be said there, so the outcome is not kept.
    base::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

void WriteOut(const QString& text)
{
    writeAll(STDOUT_FILENO, text.toUtf8());
}

void WriteErr(const QString& text)
{
    writeAll(STDERR_FILENO, text.toUtf8());
}

void Complain(const QString& message)
{
    WriteErr(QStringLiteral("wavory-convert: ") + message + u'\n');
}

bool OutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

int TerminalWidth()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
