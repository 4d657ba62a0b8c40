#pragma once
// The command line of wavory-convert: what to do, and the settings that stand in for the stored
// ones for this run.

#include "cli/plugin_options.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The most files converted at once that --jobs takes.
inline constexpr int kMostJobs = 256;

struct CommandLine {
    enum class Action { Convert, ListEncoders, Help, Version };
    Action action = Action::Convert;

    // Each unset: the stored setting applies.
    std::optional<QString> encoder;      // --encoder NAME
    bool noEncoder = false;              // --no-encoder
    std::optional<QString> outputFolder; // --output-folder DIR, as given
    bool besideSource = false;           // --beside-source
    std::optional<bool> deleteWav;       // --delete-wav / --keep-wav
    std::optional<bool> copyTags;        // --tags / --no-tags
    std::optional<int> jobs;             // --jobs N, -j N: files converted at once (1 or more)
    std::optional<bool> keepFolders;     // --keep-folders / --no-keep-folders
    std::optional<int> sampleRate;       // --sample-rate HZ (0 keeps the source's)
    std::optional<int> bits;             // --bits 16|24 (0 keeps the source's)
    std::optional<int> channels;         // --channels 1|2 (0 keeps the source's)
    std::optional<QString> namePattern;  // --name-pattern PATTERN (empty: the source's own name)
    std::optional<bool> skipExisting;    // --existing number|skip
    std::optional<bool> safeNames;       // --safe-names / --no-safe-names
    // --mp3-mode, --ape-level, ... (plugin_options.h): one per value, the last given of each.
    std::vector<PluginSetting> pluginSettings;
    std::optional<int> replayGain; // --replaygain off|track|album: 0, 1, 2
    QStringList filesFrom;         // --files-from FILE, each list in the order given ("-": standard input)
    bool nulSeparated = false;     // -0, --null: the lists' paths are NUL-separated

    // Files and folders, in the order given; a list's paths come after these.
    QStringList paths;
};

struct ParsedCommandLine {
    std::optional<CommandLine> commandLine;
    // Why the arguments cannot be carried out, when commandLine is empty.
    QString error;
};

// arguments without the program name. "--" ends the options; "--name=value" and "--name value"
// both give a value. --help and --version win over everything after them.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The text of --help.
QString UsageText();
// The text of --version.
QString VersionText();
