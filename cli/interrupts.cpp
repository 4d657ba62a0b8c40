/*
 * Carries signals out of the handler through a pipe: the handler writes the signal's number as one
 * byte, and a socket notifier reads it in the event loop and makes the call there.
 */
#include "cli/interrupts.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};
int g_pipe[2] = {-1, -1};

void onSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

InterruptWatcher::InterruptWatcher(std::function<void(int)> onSignalCaught) : m_onSignal(std::move(onSignalCaught))
{
    // Non-blocking, so the handler cannot hang on a full pipe and the read loop below ends once
    // the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            m_onSignal(byte);
    });
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        // A signal ignored by whoever started us (nohup, a background job) stays ignored.
        struct sigaction previous{};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
        m_installed.push_back(signal);
    }
}

InterruptWatcher::~InterruptWatcher()
{
    // The handlers go before the pipe is closed, so none writes to a closed descriptor.
    for (int signal : m_installed)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}
