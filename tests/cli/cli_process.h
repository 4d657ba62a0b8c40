#pragma once
// Running the built wavory-convert as a child process: its standard output and error kept apart
// (pipes), or both on a pseudo-terminal as a user at a terminal sees them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace clitest {

struct CliResult {
    // The exit status; 128 + the signal when a signal ended it; -1 when it had to be killed.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CliProcess {
public:
    // Pipes; a terminal; pipes, run as an unprivileged user when the test runs as root (so that
    // file permissions hold); standard output on a full device (/dev/full), errors on a pipe;
    // standard output on a terminal, errors on a pipe.
    enum class Output { Pipes, Terminal, PipesUnprivileged, FullDevice, TerminalOutput };

    // Where the program starts: its standard input (the test's own when none is given) and its
    // current folder (the test's own when empty).
    struct Start {
        std::optional<std::string> input;
        std::filesystem::path folder;
    };

    // Starts bin/wavory-convert of the build with args, in the current environment.
    explicit CliProcess(const std::vector<std::string>& args, Output output = Output::Pipes, const Start& start = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Reads output until seen(out) holds or the process ends; whether it held.
    bool waitForOutput(const std::function<bool(const std::string& out)>& seen,
                       std::chrono::seconds limit = std::chrono::seconds(120));
    void sendSignal(int signal);
    // Reads everything until the process has ended (killed after limit: a hang is a failure).
    CliResult finish(std::chrono::seconds limit = std::chrono::seconds(300));

private:
    bool readSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    CliResult m_result;
};

// Runs to the end with pipes.
CliResult runCli(const std::vector<std::string>& args, const CliProcess::Start& start = {});

// The lines of text, without their line ends.
std::vector<std::string> lines(const std::string& text);

// The fields joined by tabs, as a row's line holds them.
std::string tabbed(std::initializer_list<std::string> fields);

} // namespace clitest
