/*
 * Turns the argument list of wavory-convert into a CommandLine or one error text, and supplies the
 * help and version texts. Arguments are read once from left to right: each is taken as a path or
 * looked up in a table of option names, then joined with its value if the table says it takes one,
 * and finally stored by a switch. The first bad argument ends the parse, so nothing half-read
 * reaches the caller. Rules that depend on the whole line, such as contradicting options or a
 * missing path, are checked after the loop, because options may come in any order.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>

namespace {

// What an option means, apart from how it is spelled: "--jobs" and "-j" both give Jobs, "-0" and
// "--null" both give NulSeparated. The two sides of a pair such as Tags and NoTags keep values of
// their own, but set the same field to true or false.
enum class Option {
    Encoder,
    NoEncoder,
    OutputFolder,
    BesideSource,
    DeleteWav,
    KeepWav,
    Tags,
    NoTags,
    KeepFolders,
    NoKeepFolders,
    Jobs,
    SampleRate,
    Bits,
    Channels,
    ReplayGain,
    NamePattern,
    Existing,
    SafeNames,
    NoSafeNames,
    ListEncoders,
    Help,
    Version,
    FilesFrom,
    NulSeparated,
    PluginSetting // one of plugin_options.h
};

// takesValue is a promise to the switch in ParseCommandLine: the cases that read *value do so
// without a check, so their entries here must have it true.
struct OptionSpec {
    const char* name;
    Option option;
    bool takesValue;
};

// The array size has to follow the number of entries: too small does not compile, while too large
// leaves entries with a null name at the end. Order does not matter, as the names are compared
// whole and none occurs twice.
constexpr std::array<OptionSpec, 27> kOptions{{
    {"--encoder", Option::Encoder, true},
    {"--no-encoder", Option::NoEncoder, false},
    {"--output-folder", Option::OutputFolder, true},
    {"--beside-source", Option::BesideSource, false},
    {"--delete-wav", Option::DeleteWav, false},
    {"--keep-wav", Option::KeepWav, false},
    {"--tags", Option::Tags, false},
    {"--no-tags", Option::NoTags, false},
    {"--keep-folders", Option::KeepFolders, false},
    {"--no-keep-folders", Option::NoKeepFolders, false},
    {"--jobs", Option::Jobs, true},
    {"-j", Option::Jobs, true},
    {"--sample-rate", Option::SampleRate, true},
    {"--bits", Option::Bits, true},
    {"--channels", Option::Channels, true},
    {"--name-pattern", Option::NamePattern, true},
    {"--existing", Option::Existing, true},
    {"--safe-names", Option::SafeNames, false},
    {"--no-safe-names", Option::NoSafeNames, false},
    {"--replaygain", Option::ReplayGain, true},
    {"--files-from", Option::FilesFrom, true},
    {"-0", Option::NulSeparated, false},
    {"--null", Option::NulSeparated, false},
    {"--list-encoders", Option::ListEncoders, false},
    {"--help", Option::Help, false},
    {"-h", Option::Help, false},
    {"--version", Option::Version, false},
}};

// Returns a pointer into static storage, which stays valid for the whole run, or null for an
// unknown name. The match is exact and case-sensitive, so "--job" is not taken for "--jobs".
const OptionSpec* findOption(const QString& name)
{
    for (const OptionSpec& entry : kOptions) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    // One entry stands for every plug-in option, which is why its name is empty and messages quote
    // the name as typed. These options all take a value. The table above is searched first, so a
    // name in it would win over a plug-in option of the same name.
    static constexpr OptionSpec pluginOption{"", Option::PluginSetting, true};
    return IsPluginOption(name) ? &pluginOption : nullptr;
}

// A result holds either a command line or an error: here the line is left empty, while successful
// returns carry a line and an empty error.
ParsedCommandLine failure(const QString& error) { return ParsedCommandLine{std::nullopt, error}; }

// value as a number that is 0 or one allowed; nothing when it is neither.
template <typename Allowed>
std::optional<int> formatValue(const QString& value, Allowed allowed)
{
    bool number = false;
    const int n = value.toInt(&number);
    // The flag must be tested as well as n, because toInt gives 0 for text that is no number, and
    // 0 is a valid answer here. "abc" is refused by the flag, "0" passes without asking allowed,
    // and "7999" as a sample rate is refused by allowed.
    if (!number || (n != 0 && !allowed(n)))
        return std::nullopt;
    return n;
}

// The two options of a pair that contradict each other, or empty.
QString conflict(const CommandLine& line)
{
    // These options have a field each, so the contradiction can be seen after the loop. Pairs that
    // share one field, such as --tags and --no-tags, have to be compared in the loop, before the
    // second overwrites the first.
    if (line.encoder && line.noEncoder)
        return QStringLiteral("--encoder and --no-encoder contradict each other");
    if (line.outputFolder && line.besideSource)
        return QStringLiteral("--output-folder and --beside-source contradict each other");
    // Checked only once all arguments are read, since -0 may stand before the --files-from it
    // applies to.
    if (line.nulSeparated && line.filesFrom.isEmpty())
        return QStringLiteral("-0 (--null) separates the paths of a --files-from list; none is given");
    return {};
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool listEncoders = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a path here; as standard input it is known only as the value of
        // --files-from. An empty argument also comes this way, as it does not start with a dash.
        if (optionsEnded || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            // An empty PATH would be taken for the current folder.
            if (argument.isEmpty())
                return failure(QStringLiteral("an empty PATH names no file or folder"));
            line.paths.push_back(argument);
            continue;
        }
        // Only the first "--" ends the options. A second one is caught by the test above and
        // becomes a path, so a file of that name can still be given.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const bool longOption = argument.startsWith(QLatin1String("--"));
        // "-j4" as well as "-j 4", as other tools take it.
        const bool gluedJobs = !longOption && argument.startsWith(QLatin1String("-j")) && argument.size() > 2;
        // Where the name ends and a value in the same argument begins, or -1 if there is none.
        // "--jobs=4" gives 6: the name is the 6 characters before it, the value starts at 7. "-j4"
        // has no equals sign, so the 1 only says that a value is attached; name and value are both
        // cut at 2. "-j=4" therefore has the value "=4", which is refused as a number.
        const qsizetype equals = longOption ? argument.indexOf(u'=') : gluedJobs ? 1 : -1;
        const QString name = equals < 0 ? argument : argument.left(gluedJobs ? 2 : equals);
        const OptionSpec* entry = findOption(name);
        if (!entry)
            return failure(QStringLiteral("unknown option %1").arg(name));
        // The next argument is taken as the value whatever it looks like, which lets "--files-from
        // -" work; it also means that "--encoder --tags" asks for an encoder named "--tags".
        // Advancing i keeps the value from being read again as a path or option. "--encoder="
        // gives an empty value, not a missing one, so cases that cannot use an empty value refuse
        // it themselves.
        std::optional<QString> value;
        if (entry->takesValue) {
            if (equals >= 0)
                value = argument.mid(gluedJobs ? 2 : equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return failure(QStringLiteral("%1 needs a value").arg(name));
        } else if (equals >= 0) {
            // Refusing "--tags=no" matters: ignoring the value would switch on what the user meant
            // to switch off.
            return failure(QStringLiteral("%1 takes no value").arg(name));
        }

        // There is no default case, so a compiler that warns about unhandled enum values can point
        // out a new Option without a case. Unless a case says otherwise, a repeated option
        // replaces its earlier value, but each value must be valid: "--jobs x --jobs 4" fails at
        // the x.
        switch (entry->option) {
        case Option::Encoder:
            line.encoder = *value;
            break;
        case Option::NoEncoder:
            line.noEncoder = true;
            break;
        case Option::OutputFolder:
            if (value->isEmpty())
                return failure(QStringLiteral("--output-folder needs a folder"));
            line.outputFolder = *value;
            break;
        case Option::BesideSource:
            line.besideSource = true;
            break;
        case Option::DeleteWav:
        case Option::KeepWav: {
            const bool remove = entry->option == Option::DeleteWav;
            // The field has three states: unset, true and false. Unset means neither option was
            // given, so repeating --keep-wav is accepted and only the opposite choice is an error.
            // The other on/off pairs below work the same way.
            if (line.deleteWav && *line.deleteWav != remove)
                return failure(QStringLiteral("--delete-wav and --keep-wav contradict each other"));
            line.deleteWav = remove;
            break;
        }
        case Option::Tags:
        case Option::NoTags: {
            const bool copy = entry->option == Option::Tags;
            if (line.copyTags && *line.copyTags != copy)
                return failure(QStringLiteral("--tags and --no-tags contradict each other"));
            line.copyTags = copy;
            break;
        }
        case Option::Jobs: {
            bool number = false;
            const int jobs = value->toInt(&number);
            // A number too large for an int also fails here, because toInt then clears the flag.
            // In the message the user's text goes in last: each arg call searches the result of
            // the one before, so a "%2" typed by the user would otherwise be filled in.
            if (!number || jobs < 1 || jobs > kMostJobs)
                return failure(QStringLiteral("%1 needs a number of files from 1 to %2, not \"%3\"")
                                   .arg(name)
                                   .arg(kMostJobs)
                                   .arg(*value));
            line.jobs = jobs;
            break;
        }
        case Option::KeepFolders:
        case Option::NoKeepFolders: {
            const bool keep = entry->option == Option::KeepFolders;
            if (line.keepFolders && *line.keepFolders != keep)
                return failure(QStringLiteral("--keep-folders and --no-keep-folders contradict each other"));
            line.keepFolders = keep;
            break;
        }
        case Option::SampleRate:
            // A 0 is stored as a given value, distinct from an unset field, so it can stand in for
            // a stored rate. An invalid value leaves the field empty, which the next test turns
            // into an error; bits and channels follow the same pattern.
            line.sampleRate = formatValue(*value, [](int n) { return n >= 8000 && n <= 384000; });
            if (!line.sampleRate)
                return failure(QStringLiteral("--sample-rate needs a rate from 8000 to 384000 Hz, or 0 to keep "
                                              "each source's, not \"%1\"")
                                   .arg(*value));
            break;
        case Option::Bits:
            line.bits = formatValue(*value, [](int n) { return n == 16 || n == 24; });
            if (!line.bits)
                return failure(
                    QStringLiteral("--bits needs 16, 24, or 0 to keep each source's, not \"%1\"").arg(*value));
            break;
        case Option::Channels:
            line.channels = formatValue(*value, [](int n) { return n == 1 || n == 2; });
            if (!line.channels)
                return failure(
                    QStringLiteral("--channels needs 1, 2, or 0 to keep each source's, not \"%1\"").arg(*value));
            break;
        case Option::NamePattern:
            // An empty pattern is accepted on purpose: it names each output after its source, and
            // is not the same as leaving the option out.
            line.namePattern = *value;
            break;
        case Option::Existing:
            if (*value != QLatin1String("number") && *value != QLatin1String("skip"))
                return failure(QStringLiteral("--existing needs number or skip, not \"%1\"").arg(*value));
            line.skipExisting = *value == QLatin1String("skip");
            break;
        case Option::SafeNames:
        case Option::NoSafeNames: {
            const bool safe = entry->option == Option::SafeNames;
            if (line.safeNames && *line.safeNames != safe)
                return failure(QStringLiteral("--safe-names and --no-safe-names contradict each other"));
            line.safeNames = safe;
            break;
        }
        case Option::PluginSetting: {
            const ParsedPluginOption parsed = ParsePluginOption(name, *value);
            if (!parsed.setting)
                return failure(parsed.error);
            // Drops an earlier setting for the same key and value name before adding this one, so
            // the list holds at most one entry for each and the last given wins. Comparing the
            // target, not the option's name, also covers two options that write the same value.
            std::erase_if(line.pluginSettings, [&parsed](const PluginSetting& given) {
                return given.keyPath == parsed.setting->keyPath && given.valueName == parsed.setting->valueName;
            });
            line.pluginSettings.push_back(*parsed.setting);
            break;
        }
        case Option::ReplayGain: {
            // The position in this array is the number stored: off is 0, track 1, album 2.
            // Reordering the names would change what the stored number means.
            static constexpr std::array<const char*, 3> kModes{"off", "track", "album"};
            const auto mode =
                std::find_if(kModes.begin(), kModes.end(), [&](const char* m) { return *value == QLatin1String(m); });
            if (mode == kModes.end())
                return failure(QStringLiteral("--replaygain needs off, track or album, not \"%1\"").arg(*value));
            line.replayGain = static_cast<int>(mode - kModes.begin());
            break;
        }
        case Option::FilesFrom:
            if (value->isEmpty())
                return failure(QStringLiteral("--files-from needs a file, or - for standard input"));
            // Standard input can be read to its end only once, so a second "-" is refused, while
            // naming an ordinary list file twice is allowed.
            if (*value == QLatin1String("-") && line.filesFrom.contains(*value))
                return failure(QStringLiteral("--files-from - reads standard input once"));
            line.filesFrom.push_back(*value);
            break;
        case Option::NulSeparated:
            line.nulSeparated = true;
            break;
        case Option::ListEncoders:
            // Only noted for now, because paths that make it an error may still follow.
            listEncoders = true;
            break;
        case Option::Help:
            // Returns at once, so later arguments are not looked at and the contradiction checks
            // are skipped: "--encoder X --no-encoder --help" prints the help. A mistake before it
            // is still reported, as in "--bogus --help". --version behaves the same.
            line.action = CommandLine::Action::Help;
            return ParsedCommandLine{line, {}};
        case Option::Version:
            line.action = CommandLine::Action::Version;
            return ParsedCommandLine{line, {}};
        }
    }

    if (const QString error = conflict(line); !error.isEmpty())
        return failure(error);
    if (listEncoders) {
        if (!line.paths.isEmpty() || !line.filesFrom.isEmpty())
            return failure(QStringLiteral("--list-encoders takes no PATH"));
        line.action = CommandLine::Action::ListEncoders;
        return ParsedCommandLine{line, {}};
    }
    // A --files-from list is enough without a PATH; whether it names any files is not known here.
    // From here on the action keeps its default value.
    if (line.paths.isEmpty() && line.filesFrom.isEmpty())
        return failure(QStringLiteral("no PATH given"));
    return ParsedCommandLine{line, {}};
}

QString UsageText()
{
    // The ranges and choices named here are plain text, so a change to a check in ParseCommandLine
    // has to be made here too. The lone "%1" is where the plug-in options' help goes; another
    // percent sign followed by a digit in this text could be taken for a marker.
    return QStringLiteral("Usage: wavory-convert [options] PATH...\n"
                          "   or: wavory-convert [options] --files-from FILE [PATH...]\n"
                          "Converts media files into WAV files and, with an encoder, on into MP3, APE, FLAC, Opus,\n"
                          "Ogg Vorbis, ALAC or AAC (M4A) files, with the engine, settings and encoder plug-ins\n"
                          "of Wavory.\n"
                          "PATH is a file, or a folder whose files are all converted, subfolders included.\n"
                          "  --files-from FILE     also convert the paths listed in FILE, one a line (- reads\n"
                          "                        standard input); they come after the PATHs given, in the\n"
                          "                        list's order (several lists: in the order given). A line\n"
                          "                        may end in CR LF; empty lines are skipped; a listed path is\n"
                          "                        never taken for an option\n"
                          "  -0, --null            the paths in the lists end with a NUL byte instead (find\n"
                          "                        -print0): for names that hold a line break\n"
                          "\n"
                          "Options not given use the settings stored by Wavory's Options dialog. These options\n"
                          "stand in for them for this run only; the stored settings are never written.\n"
                          "  --encoder NAME        encode with the installed encoder of this display name\n"
                          "  --no-encoder          encode nothing: the WAV files are the output\n"
                          "  --output-folder DIR   write the output into DIR\n"
                          "  --beside-source       write the output beside each source file\n"
                          "  --delete-wav          delete each WAV file once it has been encoded\n"
                          "  --keep-wav            keep each WAV file after encoding\n"
                          "  --tags                copy each source's tags and cover art into its output\n"
                          "  --no-tags             leave the output untagged\n"
                          "  -j, --jobs N          convert N files at once (default: one per processor)\n"
                          "  --keep-folders        with an output folder: a file found in a folder PATH keeps\n"
                          "                        its path below that folder there (folders made as needed)\n"
                          "  --no-keep-folders     every output directly in the output folder\n"
                          "  --sample-rate HZ      make each WAV file at HZ (8000 to 384000; 0 keeps the source's)\n"
                          "  --bits 16|24          make each WAV file of 16- or 24-bit samples (0 keeps the source's)\n"
                          "  --channels 1|2        make each WAV file mono or stereo (0 keeps the source's); more\n"
                          "                        channels are mixed down, and without it an MP3 of more than two\n"
                          "                        is mixed down to mono\n"
                          "  --name-pattern PATTERN\n"
                          "                        name each output from its source's tags: <artist>,\n"
                          "                        <albumartist>, <album>, <title>, <track> (two digits), <disc>,\n"
                          "                        <year>, <genre>, <composer>, <filename>; a / makes a folder,\n"
                          "                        e.g. \"<albumartist>/<album>/<track> - <title>\" (missing tags\n"
                          "                        fall back: Unknown Artist, the file name, ...); an empty\n"
                          "                        PATTERN names each output after its source\n"
                          "  --existing number|skip\n"
                          "                        an output name that is taken: add a number (\"song (2).mp3\",\n"
                          "                        the default) or skip the file (\"already converted\"), so a\n"
                          "                        batch run again converts only what is new; never overwrites\n"
                          "  --safe-names          names fit for FAT, exFAT and NTFS (no : ? * \" < > | \\, no dot\n"
                          "                        or space at the end) on every file system\n"
                          "  --no-safe-names       such names only where the output folder's file system needs them\n"
                          "%1"
                          "  --replaygain MODE     off, track or album: measure each file's loudness as it is\n"
                          "                        converted and write its ReplayGain tags (Opus: R128 gains)\n"
                          "                        with the other tags; album also writes each album's (the\n"
                          "                        files of one folder with one album tag)\n"
                          "\n"
                          "  --list-encoders       print the display names of the installed encoders, one a line\n"
                          "  -h, --help            print this help\n"
                          "  --version             print the version\n"
                          "\n"
                          "Output: one line per file when it ends, its fields separated by tabs: the state\n"
                          "(done!, skip, failed or cancel), the source path, then each file written that\n"
                          "remains. A backslash, tab or line break in a path is written as \\\\, \\t or \\n.\n"
                          "With more than one job, lines come in the order files end.\n"
                          "On a terminal a live line shows the files in progress and the batch's progress\n"
                          "(the share of the work done, the time left), and the summary goes to standard error.\n"
                          "\n"
                          "Exit status: 0 every file ended done! or skip; 1 a file failed or was left out,\n"
                          "or the lines could not be written to standard output;\n"
                          "2 usage error; 130 interrupted (Ctrl+C stops the batch: the file in progress and\n"
                          "the files after it end cancel, and nothing half-written is left behind).\n"
                          "--list-encoders exits 0 when it read the list (nothing printed: no encoder is\n"
                          "installed) and 1 when the list could not be read in full (the reason goes to\n"
                          "standard error).\n")
        .arg(PluginOptionsUsage());
}

// WAVORY_VERSION must expand to a string literal, because QStringLiteral builds its data at
// compile time and does not take a variable.
QString VersionText() { return QStringLiteral("wavory-convert %1\n").arg(QStringLiteral(WAVORY_VERSION)); }
