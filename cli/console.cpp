#include "cli/console.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // a closed pipe: nothing more can be said there
        }
        data += written;
        left -= written;
    }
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
