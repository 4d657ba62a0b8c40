#include "cli/console.h"

#include "platform/base/full_io.h"
#include "platform/shell/native_path.h"

#include <atomic>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The errno of the first write to standard output that failed, 0 while none has.
std::atomic<int> g_outputError{0};

// The errno of a failed write, 0 when every byte went out.
int writeAll(int fd, const QByteArray& bytes)
{
    return base::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Paths keep the bytes they have on disk (escapes undone); text with a lone surrogate that stands
// for no byte is written as Qt writes it.
QByteArray bytesOf(const QString& text)
{
    QByteArray bytes = shell::nativePath(text);
    return bytes.isEmpty() && !text.isEmpty() ? text.toUtf8() : bytes;
}

} // namespace

void WriteOut(const QString& text)
{
    if (const int error = writeAll(STDOUT_FILENO, bytesOf(text)); error != 0) {
        int none = 0;
        g_outputError.compare_exchange_strong(none, error);
    }
}

QString OutputLostReason()
{
    const int error = g_outputError.load();
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

void WriteErr(const QString& text)
{
    writeAll(STDERR_FILENO, bytesOf(text));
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
