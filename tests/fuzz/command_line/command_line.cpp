// wavory-convert's command-line parser on any arguments (the input split at NUL bytes, each
// argument UTF-8): it either gives a command line or says why not, and a path never goes missing.

#include "cli/command_line.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || text[i] == '\0') {
            arguments << QString::fromUtf8(text + start, static_cast<qsizetype>(i - start));
            start = i + 1;
        }
    }
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (parsed.commandLine.has_value() == !parsed.error.isEmpty())
        std::abort(); // exactly one of a command line or a reason
    if (!parsed.commandLine)
        return 0;
    const CommandLine& line = *parsed.commandLine;
    if (line.paths.size() > arguments.size())
        std::abort();
    for (const QString& path : line.paths) {
        if (path.isEmpty() || !arguments.contains(path))
            std::abort(); // a path is a non-empty argument as given
    }
    return 0;
}
