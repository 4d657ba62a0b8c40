/*
 * Forks a child that runs the built program, collects what it writes and turns the way it ended
 * into one exit code. The constructor joins the child's streams to pipes or a pseudo-terminal, and
 * the child's branch ends in execCli, which never returns. waitForOutput and finish both read
 * through readSome, which appends to the same m_result, so text seen while waiting is also in the
 * final result. A descriptor of -1 stands for a stream that is closed or was never opened. Signals
 * have to be sent before finish, which reaps the child and forgets its pid.
 */
#include "cli_process.h"

#include "support/test_environment.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {
namespace {

// A file holding input, read from its start, for the child's standard input; -1 for none.
int inputFile(const std::optional<std::string>& input)
{
    if (!input)
        return -1;
    const int fd = memfd_create("cli-input", 0);
    // Writing and reading share one file offset, so without the seek back to 0 the child would
    // start at the end and read nothing.
    if (fd < 0 || write(fd, input->data(), input->size()) != static_cast<ssize_t>(input->size())
        || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("the input file cannot be made");
    return fd;
}

[[noreturn]] void execCli(const std::vector<std::string>& args, const CliProcess::Start& start, int input)
{
    // Made absolute before the chdir below; a relative build folder would otherwise be looked up
    // from start.folder.
    const std::string program = std::filesystem::absolute(testenv::buildDir() / "bin" / "wavory-convert").string();
    if (input >= 0 && dup2(input, STDIN_FILENO) < 0)
        _exit(127);
    if (!start.folder.empty() && chdir(start.folder.c_str()) != 0)
        _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null. The pointers refer to program and args,
    // which have to stay unchanged until then.
    argv.push_back(nullptr);
    // The test runner may have blocked or ignored SIGINT; the program gets the defaults.
    std::signal(SIGINT, SIG_DFL);
    // A blocked signal stays blocked across exec, so the mask is emptied here, not just the
    // handler reset.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Does one read of at most 4096 bytes. False means the stream is finished: fd is closed and set to
// -1 in the caller's member, so readSome leaves it out from then on.
bool appendFrom(int& fd, std::string& sink)
{
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        sink.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    if (n < 0 && errno == EINTR)
        return true;
    close(fd); // end of file, or EIO once the terminal's other side has closed
    fd = -1;
    return false;
}

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& args, Output output, const Start& start)
{
    const int input = inputFile(start.input);
    // Closes the parent's copy of the input on every way out of the constructor, the throws
    // included. The child has its own copy from the fork.
    struct InputScope {
        int fd;
        ~InputScope()
        {
            if (fd >= 0)
                close(fd);
        }
    } inputScope{input};
    if (output == Output::Terminal) {
        int master = -1;
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        m_pid = forkpty(&master, nullptr, nullptr, &size);
        if (m_pid < 0)
            throw std::runtime_error("forkpty failed");
        if (m_pid == 0)
            execCli(args, start, input);
        m_outFd = master;
        return;
    }
    int out[2];
    int err[2];
    if (output == Output::TerminalOutput) {
        winsize size{};
        size.ws_col = 100;
        size.ws_row = 30;
        // openpty fills the pair in pipe's order, the reading side first, so the code below treats
        // both kinds alike.
        if (openpty(&out[0], &out[1], nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
    } else if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        if (output == Output::FullDevice) {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0)
                _exit(127);
            // Puts /dev/full in the place of the pipe's write end, so the dup2 to standard output
            // below needs no case of its own.
            dup2(full, out[1]);
        }
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        if (output == Output::PipesUnprivileged && geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(127);
        execCli(args, start, input);
    }
    // While the parent held a write end, the pipe would not report end of file after the child's
    // exit.
    close(out[1]);
    close(err[1]);
    m_outFd = out[0];
    m_errFd = err[0];
}

CliProcess::~CliProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0)
        close(m_outFd);
    if (m_errFd >= 0)
        close(m_errFd);
}

bool CliProcess::readSome(int timeoutMs)
{
    pollfd fds[2];
    int count = 0;
    if (m_outFd >= 0)
        fds[count++] = {m_outFd, POLLIN, 0};
    if (m_errFd >= 0)
        fds[count++] = {m_errFd, POLLIN, 0};
    if (count == 0)
        return false;
    // A timeout or an interrupted poll still counts as true: false is kept for both streams being
    // closed.
    if (poll(fds, count, timeoutMs) <= 0)
        return true;
    for (int i = 0; i < count; ++i) {
        // A pipe whose writer has gone may report POLLHUP without POLLIN; the read that follows
        // then meets the end and closes it.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        if (fds[i].fd == m_outFd)
            appendFrom(m_outFd, m_result.out);
        else
            appendFrom(m_errFd, m_result.err);
    }
    return true;
}

bool CliProcess::waitForOutput(const std::function<bool(const std::string&)>& seen, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!seen(m_result.out)) {
        if (std::chrono::steady_clock::now() > end || !readSome(100))
            return seen(m_result.out);
    }
    return true;
}

void CliProcess::sendSignal(int signal)
{
    kill(m_pid, signal);
}

CliResult CliProcess::finish(std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (readSome(100)) {
        if (std::chrono::steady_clock::now() > end) {
            kill(m_pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    // Ended by SIGINT (2), the child gives 130; ended by SIGKILL, -1.
    if (WIFEXITED(status))
        m_result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_result.exitCode = WTERMSIG(status) == SIGKILL ? -1 : 128 + WTERMSIG(status);
    return m_result;
}

CliResult runCli(const std::vector<std::string>& args, const CliProcess::Start& start)
{
    return CliProcess(args, CliProcess::Output::Pipes, start).finish();
}

std::string tabbed(std::initializer_list<std::string> fields)
{
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line;
}

std::vector<std::string> lines(const std::string& text)
{
    // A final line end adds no empty line, but one in between does: "a\n\nb\n" gives "a", "" and
    // "b".
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

} // namespace clitest
