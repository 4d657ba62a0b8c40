// The command line of wavory-convert, the overlay its options make, and the texts it writes.

#include "cli/command_line.h"
#include "cli/file_list.h"
#include "cli/report_format.h"
#include "cli/run_settings.h"
#include "platform/shell/native_path.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Builds both the arguments to parse and the path lists expected back. The literals are read as
// UTF-8.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out.push_back(QString::fromUtf8(a));
    return out;
}

// The initializer_list does not own its strings' array, so a case must not be kept longer than the
// table it was written in.
struct ErrorCase {
    std::initializer_list<const char*> arguments;
    const char* error;
};

// Each wrong command line has to give no CommandLine at all and exactly this text, so a change of
// wording in the parser has to be made here too.
TEST(CommandLineTest, UsageErrorsSayWhatIsWrong)
{
    // Numbers are tried just outside their range: 0 and 257 for 1 to 256, 7999 for a lowest rate
    // of 8000. The message repeats the option as it was typed, -j or --jobs, and quotes the value
    // as given, even when it is empty. A contradiction is found wherever the two options stand and
    // is worded in a fixed order: "--no-tags a --tags" still names --tags first. An unknown option
    // before --help is reported as an error; the help test below has the opposite order. Words are
    // matched by case, so "Album" is refused where "album" is accepted.
    const ErrorCase cases[] = {
        {{}, "no PATH given"},
        {{"--keep-wav"}, "no PATH given"},
        {{"--frobnicate", "a.mp3"}, "unknown option --frobnicate"},
        {{"-x", "a.mp3"}, "unknown option -x"},
        {{"--encoder"}, "--encoder needs a value"},
        {{"a.mp3", "--output-folder"}, "--output-folder needs a value"},
        {{"--output-folder=", "a.mp3"}, "--output-folder needs a folder"},
        {{"--no-encoder=yes", "a.mp3"}, "--no-encoder takes no value"},
        {{"--encoder", "Lame Encoder", "--no-encoder", "a.mp3"}, "--encoder and --no-encoder contradict each other"},
        {{"--output-folder", "/o", "--beside-source", "a"},
         "--output-folder and --beside-source contradict each other"},
        {{"--delete-wav", "--keep-wav", "a"}, "--delete-wav and --keep-wav contradict each other"},
        {{"--no-tags", "a", "--tags"}, "--tags and --no-tags contradict each other"},
        {{"--keep-folders", "--no-keep-folders", "a"}, "--keep-folders and --no-keep-folders contradict each other"},
        {{"--list-encoders", "a.mp3"}, "--list-encoders takes no PATH"},
        {{"--unknown", "--help"}, "unknown option --unknown"},
        {{""}, "an empty PATH names no file or folder"},
        {{"a.mp3", "--", ""}, "an empty PATH names no file or folder"},
        {{"--jobs", "0", "a"}, "--jobs needs a number of files from 1 to 256, not \"0\""},
        {{"-j", "two", "a"}, "-j needs a number of files from 1 to 256, not \"two\""},
        {{"-j-1", "a"}, "-j needs a number of files from 1 to 256, not \"-1\""},
        {{"--jobs=257", "a"}, "--jobs needs a number of files from 1 to 256, not \"257\""},
        {{"a", "-j"}, "-j needs a value"},
        {{"--sample-rate", "7999", "a"},
         "--sample-rate needs a rate from 8000 to 384000 Hz, or 0 to keep each "
         "source's, not \"7999\""},
        {{"--sample-rate=44.1k", "a"},
         "--sample-rate needs a rate from 8000 to 384000 Hz, or 0 to keep each "
         "source's, not \"44.1k\""},
        {{"--bits", "20", "a"}, "--bits needs 16, 24, or 0 to keep each source's, not \"20\""},
        {{"--bits=-16", "a"}, "--bits needs 16, 24, or 0 to keep each source's, not \"-16\""},
        {{"--channels", "6", "a"}, "--channels needs 1, 2, or 0 to keep each source's, not \"6\""},
        {{"a", "--channels"}, "--channels needs a value"},
        {{"--existing", "overwrite", "a"}, "--existing needs number or skip, not \"overwrite\""},
        {{"--existing=", "a"}, "--existing needs number or skip, not \"\""},
        {{"--safe-names", "a", "--no-safe-names"}, "--safe-names and --no-safe-names contradict each other"},
        {{"a", "--name-pattern"}, "--name-pattern needs a value"},
        {{"--mp3-mode", "joint", "a"}, "--mp3-mode needs cbr, vbr or abr, not \"joint\""},
        {{"--mp3-quality=10", "a"}, "--mp3-quality needs a quality from 0 (best) to 9, not \"10\""},
        {{"--mp3-bitrate", "192000", "a"},
         "--mp3-bitrate needs one of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256 and 320 kbit/s, "
         "not \"192000\""},
        {{"--ape-level", "2500", "a"},
         "--ape-level needs 1000, 2000, 3000, 4000, 5000, fast, normal, high, extra or insane, not \"2500\""},
        {{"--aac-bitrate=", "a"}, "--aac-bitrate needs one of 64, 96, 128, 160, 192, 256 and 320 kbit/s, not \"\""},
        {{"a", "--aac-bitrate"}, "--aac-bitrate needs a value"},
        {{"--mp3-mode"}, "--mp3-mode needs a value"},
        {{"--replaygain", "on", "a"}, "--replaygain needs off, track or album, not \"on\""},
        {{"--replaygain=Album", "a"}, "--replaygain needs off, track or album, not \"Album\""},
        {{"--files-from"}, "--files-from needs a value"},
        {{"--files-from="}, "--files-from needs a file, or - for standard input"},
        {{"--files-from", "-", "--files-from=-"}, "--files-from - reads standard input once"},
        {{"-0", "a"}, "-0 (--null) separates the paths of a --files-from list; none is given"},
        {{"--list-encoders", "--files-from", "list"}, "--list-encoders takes no PATH"},
    };
    for (const ErrorCase& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(args(c.arguments));
        // Expectations, not assertions, so one failing case does not hide those after it; the
        // expected text tells which case it was.
        EXPECT_FALSE(parsed.commandLine) << c.error;
        EXPECT_EQ(parsed.error, QString::fromUtf8(c.error));
    }
}

// Paths and options may be mixed in any order: the paths come out in the order typed, without the
// options and their values between them.
TEST(CommandLineTest, OptionsAndPathsInTheirOrder)
{
    ParsedCommandLine parsed = ParseCommandLine(
        args({"b.flac", "--encoder", "APE Encoder", "dir", "--output-folder=/out", "--delete-wav", "a.mp3"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    const CommandLine& line = *parsed.commandLine;
    EXPECT_EQ(line.action, CommandLine::Action::Convert);
    EXPECT_EQ(line.paths, args({"b.flac", "dir", "a.mp3"}));
    EXPECT_EQ(line.encoder, QStringLiteral("APE Encoder"));
    EXPECT_EQ(line.outputFolder, QStringLiteral("/out"));
    // deleteWav has three states: true from --delete-wav, false from --keep-wav, and unset when
    // neither is given. Comparing with true or false also fails for an unset one, which a plain
    // truth test would confuse with false.
    EXPECT_EQ(line.deleteWav, true);
    EXPECT_FALSE(line.noEncoder);
    EXPECT_FALSE(line.besideSource);

    // "--" ends the options: names that look like options are paths; "-" is a path too.
    parsed = ParseCommandLine(args({"--keep-wav", "--", "--help", "-"}));
    ASSERT_TRUE(parsed.commandLine);
    EXPECT_EQ(parsed.commandLine->paths, args({"--help", "-"}));
    EXPECT_EQ(parsed.commandLine->deleteWav, false);

    // The number of files at once, in each spelling; none given leaves the default to the run.
    EXPECT_EQ(ParseCommandLine(args({"a"})).commandLine->jobs, std::nullopt);
    // All four spellings have to give 3 and leave "a" as the only path. A parser that took "3" for
    // a path in the separated forms would pass the first check at most, not the second.
    for (const auto& spelling :
         {args({"-j", "3", "a"}), args({"-j3", "a"}), args({"--jobs", "3", "a"}), args({"a", "--jobs=3"})}) {
        parsed = ParseCommandLine(spelling);
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        EXPECT_EQ(parsed.commandLine->jobs, 3);
        EXPECT_EQ(parsed.commandLine->paths, args({"a"}));
    }

    // An encoder name may be empty or start with a dash when given with "=".
    parsed = ParseCommandLine(args({"--encoder=", "a"}));
    ASSERT_TRUE(parsed.commandLine);
    EXPECT_EQ(parsed.commandLine->encoder, QString());
}

// A list alone is enough to convert; the lists stay in their order, after the paths given.
TEST(CommandLineTest, FileListsNeedNoPath)
{
    // The "-" after --files-from is its value, not a path, and the "a" between the two lists goes
    // to paths alone. -0 counts for the whole command line, wherever it stands.
    ParsedCommandLine parsed = ParseCommandLine(args({"--files-from", "-", "-0", "a", "--files-from=l.txt"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    EXPECT_EQ(parsed.commandLine->filesFrom, args({"-", "l.txt"}));
    EXPECT_TRUE(parsed.commandLine->nulSeparated);
    EXPECT_EQ(parsed.commandLine->paths, args({"a"}));

    // --null is the long spelling of -0 and may come before the list it applies to.
    parsed = ParseCommandLine(args({"--null", "--files-from", "l.txt"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.commandLine->paths.isEmpty());
    EXPECT_TRUE(parsed.commandLine->nulSeparated);
}

// Runs SplitFileList in both modes, one path to a line and one path to a NUL, and checks that the
// paths can be turned back into the bytes they came from.
TEST(FileListTest, EachSeparatorSplitsAsFindAndEditorsWriteIt)
{
    struct SplitCase {
        std::string_view bytes;
        bool nul;
        std::vector<std::string_view> paths;
    };
    using namespace std::string_view_literals;
    // With line ends as separators, a carriage return before the line end is dropped and empty
    // lines give no path, but spaces at either end stay in the name, and "--help" or "-" is a
    // plain path. With NUL, line ends and carriage returns belong to the name: "cr\r" keeps its
    // last character. In both modes the last path needs no separator after it. The NUL cases need
    // the sv suffix, because a view made from a plain literal would stop at the first NUL and lose
    // the rest. The byte \xe9 alone is not valid UTF-8, so it shows that names in other encodings
    // survive.
    const SplitCase cases[] = {
        {"a.mp3\nb c.flac\n", false, {"a.mp3", "b c.flac"}},
        {"a.mp3", false, {"a.mp3"}},
        {"\n\na.mp3\r\n\r\n-b.mp3\r\n", false, {"a.mp3", "-b.mp3"}},
        {" lead.mp3 \n--help\n-\n", false, {" lead.mp3 ", "--help", "-"}},
        {"caf\xe9.flac\n", false, {"caf\xe9.flac"}},
        {"", false, {}},
        {"two\nlines.flac\0cr\r\0\0last"sv, true, {"two\nlines.flac", "cr\r", "last"}},
        {"a.mp3\0"sv, true, {"a.mp3"}},
    };
    for (const SplitCase& c : cases) {
        QStringList expected;
        // The expected bytes go through the same conversion as the list's, so this comparison
        // tests the splitting; the conversion itself is tested by the way back below.
        for (std::string_view path : c.paths)
            expected.push_back(shell::pathFromNative(path));
        const QStringList paths = SplitFileList(c.bytes, c.nul);
        // The test goes on after a mismatch here, which is why the loop below is bounded by both
        // sizes: a missing or surplus path must not lead to an index past either list.
        EXPECT_EQ(paths, expected) << c.bytes;
        // Each path names the same bytes again on the way to the system.
        for (qsizetype i = 0; i < paths.size() && i < expected.size(); ++i)
            EXPECT_EQ(shell::nativePath(paths[i]).toStdString(), c.paths[static_cast<std::size_t>(i)]);
    }
}

TEST(CommandLineTest, HelpVersionAndListEncoders)
{
    EXPECT_EQ(ParseCommandLine(args({"--help"})).commandLine->action, CommandLine::Action::Help);
    // Help is taken as soon as it is reached, so the unknown option after it is not reported.
    EXPECT_EQ(ParseCommandLine(args({"a.mp3", "-h", "--bogus"})).commandLine->action, CommandLine::Action::Help);
    EXPECT_EQ(ParseCommandLine(args({"--version"})).commandLine->action, CommandLine::Action::Version);
    EXPECT_EQ(ParseCommandLine(args({"--list-encoders"})).commandLine->action, CommandLine::Action::ListEncoders);
    EXPECT_TRUE(UsageText().startsWith(QStringLiteral("Usage: wavory-convert [options] PATH...\n")));
    // Only the major number is fixed here, so a new minor version does not break the test.
    EXPECT_TRUE(VersionText().startsWith(QStringLiteral("wavory-convert 1.")));
}

// Checks which stored settings a command line replaces. The overlay's entries are compared by
// index, so the order in which OverlayFor adds them is part of what is expected.
TEST(RunSettingsTest, EachOptionStandsInForItsSetting)
{
    CommandLine line;
    // With no option given, nothing is replaced and the stored settings apply unchanged.
    EXPECT_TRUE(OverlayFor(line).empty());

    line.encoder = QStringLiteral("Lame Encoder");
    line.outputFolder = QStringLiteral("/out/put");
    line.deleteWav = false;
    SettingsOverlay overlay = OverlayFor(line);
    // The output folder takes two entries, its path in Folder and FolderOpt set to 1; with the
    // encoder's name that makes two strings, and with DeleteWAV two numbers. The false in
    // deleteWav has to arrive as a stored 0, not be left out as if unset.
    ASSERT_EQ(overlay.strings.size(), 2u);
    EXPECT_EQ(overlay.strings[0].name, u"Encoder");
    EXPECT_EQ(overlay.strings[0].value, u"Lame Encoder");
    EXPECT_EQ(overlay.strings[1].name, u"Folder");
    EXPECT_EQ(overlay.strings[1].value, u"/out/put");
    ASSERT_EQ(overlay.dwords.size(), 2u);
    EXPECT_EQ(overlay.dwords[0].name, u"FolderOpt");
    EXPECT_EQ(overlay.dwords[0].value, 1u);
    EXPECT_EQ(overlay.dwords[1].name, u"DeleteWAV");
    EXPECT_EQ(overlay.dwords[1].value, 0u);
    EXPECT_TRUE(overlay.absent.empty());

    // A fresh CommandLine, since the first one still holds the encoder and folder that these
    // options contradict.
    CommandLine other;
    other.noEncoder = true;
    other.besideSource = true;
    other.deleteWav = true;
    overlay = OverlayFor(other);
    // No encoder is expressed by listing the setting as absent, not by an empty string: strings
    // stays empty. Writing beside the source needs FolderOpt 0 alone, without a Folder entry.
    EXPECT_EQ(overlay.absent, std::vector<std::u16string>{u"Encoder"});
    ASSERT_EQ(overlay.dwords.size(), 2u);
    EXPECT_EQ(overlay.dwords[0].name, u"FolderOpt");
    EXPECT_EQ(overlay.dwords[0].value, 0u);
    EXPECT_EQ(overlay.dwords[1].value, 1u);
    EXPECT_TRUE(overlay.strings.empty());
}

// Each format option stands in for its setting with the value given, 0 (keep) included; the
// others stay out of the overlay.
TEST(RunSettingsTest, FormatOptionsStandInForTheirSettings)
{
    // 384000 is the highest rate accepted, and the 0 for --bits has to come through as an entry of
    // its own; treating 0 as "not given" would leave two entries instead of three.
    const ParsedCommandLine parsed =
        ParseCommandLine(args({"--sample-rate=384000", "--bits", "0", "--channels", "1", "a"}));
    ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
    const SettingsOverlay overlay = OverlayFor(*parsed.commandLine);
    ASSERT_EQ(overlay.dwords.size(), 3u);
    EXPECT_EQ(overlay.dwords[0].name, u"SampleRate");
    EXPECT_EQ(overlay.dwords[0].value, 384000u);
    EXPECT_EQ(overlay.dwords[1].name, u"BitsPerSample");
    EXPECT_EQ(overlay.dwords[1].value, 0u);
    EXPECT_EQ(overlay.dwords[2].name, u"Channels");
    EXPECT_EQ(overlay.dwords[2].value, 1u);
    EXPECT_TRUE(OverlayFor(*ParseCommandLine(args({"--bits", "24", "a"})).commandLine).dwords.size() == 1);
}

// Each plug-in option stands in for its plug-in's value, the last given of each; they leave the
// settings key alone.
TEST(RunSettingsTest, PluginOptionsStandInForThePluginsValues)
{
    // The full key paths are written out here, so a change to where a plug-in's values are looked
    // up makes this test fail.
    const char16_t* mp3 = u"Software\\Quorvane Technology\\Plugins\\Lame";
    const char16_t* ape = u"Software\\Quorvane Technology\\Plugins\\APE";
    const char16_t* aac = u"Software\\Quorvane Technology\\Plugins\\AAC";
    struct Case {
        std::initializer_list<const char*> arguments;
        std::vector<std::tuple<std::u16string, std::u16string, DWORD>> values;
    };
    // The MP3 bit rate is given in kbit/s and stored in bit/s, 320 becoming 320000, while the AAC
    // one is stored as typed, 64. The modes cbr and vbr become 0 and 1. A repeated option leaves
    // one entry, placed where it was last given: abr, quality 0, then vbr gives VbrQuality first
    // and Mode 1 after it. Words and numbers for the APE level set the same value, so "extra"
    // followed by 2000 leaves 2000.
    const Case cases[] = {
        {{"--mp3-mode", "cbr", "--mp3-bitrate=320", "a"}, {{mp3, u"Mode", 0}, {mp3, u"OutputBPS", 320000}}},
        {{"--mp3-mode=abr", "--mp3-quality", "0", "--mp3-mode", "vbr", "a"},
         {{mp3, u"VbrQuality", 0}, {mp3, u"Mode", 1}}},
        {{"--ape-level", "insane", "a"}, {{ape, u"CompressionLevel", 5000}}},
        {{"--ape-level=1000", "--aac-bitrate", "64", "a"}, {{ape, u"CompressionLevel", 1000}, {aac, u"Bitrate", 64}}},
        {{"--ape-level", "extra", "--ape-level", "2000", "a"}, {{ape, u"CompressionLevel", 2000}}},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(args(c.arguments));
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        const SettingsOverlay overlay = OverlayFor(*parsed.commandLine);
        // The plug-ins' values belong in elsewhere, each with its own key path; one found in
        // dwords or strings would have gone to the program's own settings.
        EXPECT_TRUE(overlay.dwords.empty() && overlay.strings.empty());
        std::vector<std::tuple<std::u16string, std::u16string, DWORD>> values;
        for (const registry::OverlayValue& value : overlay.elsewhere) {
            ASSERT_EQ(value.type, REG_DWORD);
            // The size is asserted before the copy, which reads exactly 4 bytes. memcpy is used
            // because the data is raw bytes with no promise of alignment for a DWORD.
            ASSERT_EQ(value.data.size(), 4u);
            DWORD number = 0;
            std::memcpy(&number, value.data.data(), 4);
            values.emplace_back(value.keyPath, value.name, number);
        }
        EXPECT_EQ(values, c.values);
    }
}

// --replaygain's three words stand in for the setting's three numbers; "off" too, over a stored one.
TEST(RunSettingsTest, ReplayGainStandsInForItsSetting)
{
    // The entry for "off" is needed although its number is 0: without it, a stored track or album
    // setting would still apply.
    for (const auto& [word, number] : {std::pair{"off", 0u}, std::pair{"track", 1u}, std::pair{"album", 2u}}) {
        const ParsedCommandLine parsed = ParseCommandLine(args({"--replaygain", word, "a"}));
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        const SettingsOverlay overlay = OverlayFor(*parsed.commandLine);
        ASSERT_EQ(overlay.dwords.size(), 1u) << word;
        EXPECT_EQ(overlay.dwords[0].name, u"ReplayGain");
        EXPECT_EQ(overlay.dwords[0].value, number) << word;
    }
}

// Each on/off pair stands in for its stored setting; left out, the stored one applies.
TEST(RunSettingsTest, OnOffOptionsStandInForTheirSettings)
{
    struct OnOffCase {
        std::initializer_list<const char*> arguments;
        const char16_t* setting;
        std::optional<DWORD> stored;
    };
    // A missing option expects no entry, which differs from an expected 0: the first leaves the
    // stored setting in force, the second turns it off. Giving --no-tags twice is no contradiction
    // and still results in a single 0.
    const OnOffCase cases[] = {
        {{"a"}, AppSettings::CopyTags, std::nullopt},
        {{"--tags", "a"}, AppSettings::CopyTags, 1u},
        {{"--no-tags", "a", "--no-tags"}, AppSettings::CopyTags, 0u},
        {{"a"}, AppSettings::KeepFolders, std::nullopt},
        {{"--keep-folders", "a"}, AppSettings::KeepFolders, 1u},
        {{"a", "--no-keep-folders"}, AppSettings::KeepFolders, 0u},
    };
    for (const auto& [arguments, setting, stored] : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(args(arguments));
        ASSERT_TRUE(parsed.commandLine) << parsed.error.toStdString();
        const SettingsOverlay overlay = OverlayFor(*parsed.commandLine);
        const auto value = FindValue(overlay.dwords, setting);
        // Compares presence first: an entry has to exist exactly when a number is expected. The
        // value is read only if both are there, as the end iterator must not be dereferenced.
        EXPECT_EQ(value != overlay.dwords.end(), stored.has_value()) << *arguments.begin();
        if (stored && value != overlay.dwords.end()) {
            EXPECT_EQ(value->value, *stored);
        }
    }
}

// Relative paths are taken from the current folder. Dots are resolved and a slash at the end is
// dropped: in "/x/./y/../z/" the y and the .. cancel out, leaving "/x/z". The root alone keeps its
// slash.
TEST(RunSettingsTest, PathsBecomeAbsoluteAndClean)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(AbsolutePath(QStringLiteral("music/a.mp3")), here + QStringLiteral("/music/a.mp3"));
    EXPECT_EQ(AbsolutePath(QStringLiteral(".")), here);
    EXPECT_EQ(AbsolutePath(QStringLiteral("/x/./y/../z/")), QStringLiteral("/x/z"));
    EXPECT_EQ(AbsolutePath(QStringLiteral("/")), QStringLiteral("/"));
}

// A row's line holds the state, the source and then the files, separated by tabs and closed by one
// line end. Tabs, line ends and carriage returns inside a name are written as a backslash and a
// letter, so splitting at tabs still gives one field for each path. The backslash itself is
// doubled, which keeps a real line end apart from a name that contains a backslash followed by an
// n.
TEST(ReportFormatTest, RowLinesKeepOneFieldPerPath)
{
    EXPECT_EQ(RowEndLine(QStringLiteral("done!"), QStringLiteral("/m/a.flac"),
                         {QStringLiteral("/m/a.wav"), QStringLiteral("/m/a.mp3")}),
              QStringLiteral("done!\t/m/a.flac\t/m/a.wav\t/m/a.mp3\n"));
    EXPECT_EQ(RowEndLine(QStringLiteral("failed"), QStringLiteral("/m/x.txt"), {}),
              QStringLiteral("failed\t/m/x.txt\n"));
    EXPECT_EQ(RowEndLine(QStringLiteral("done!"), QStringLiteral("/m/tab\there\\new\nline\r.ogg"), {}),
              QStringLiteral("done!\t/m/tab\\there\\\\new\\nline\\r.ogg\n"));
    // A reason is the last field, escaped like the others, after the files.
    EXPECT_EQ(RowEndLine(QStringLiteral("failed"), QStringLiteral("/m/a.mp3"), {QStringLiteral("/m/a.wav")},
                         QStringLiteral("only 9.5 of 10.0 s could be decoded;\tkept")),
              QStringLiteral("failed\t/m/a.mp3\t/m/a.wav\treason: only 9.5 of 10.0 s could be decoded;\\tkept\n"));
}

TEST(ReportFormatTest, LiveLineFitsTheTerminal)
{
    // The bar has 20 cells, filled in proportion to the count: 3 of 12 fills 5.
    LiveProgress progress{3, 12, {{QStringLiteral("song.flac"), QStringLiteral("1024 KB copied")}}};
    EXPECT_EQ(LiveLine(progress, 80), QStringLiteral("[#####---------------] 3/12 song.flac: 1024 KB copied"));

    progress.running[0].name = QStringLiteral("a-very-long-file-name-that-does-not-fit.flac");
    // The bar, the count and their spaces take 28 columns and ": 1024 KB copied" takes 16, so 60
    // columns leave 16 for a name of 44. The name loses its beginning, marked by an ellipsis
    // (U+2026), and keeps its end with the extension.
    const QString narrow = LiveLine(progress, 60);
    EXPECT_LE(narrow.size(), 60);
    EXPECT_TRUE(narrow.endsWith(QStringLiteral("fit.flac: 1024 KB copied"))) << narrow.toStdString();
    EXPECT_TRUE(narrow.contains(QChar(0x2026)));

    // Too narrow for a name: the bar and the count stay.
    EXPECT_EQ(LiveLine(progress, 10), QStringLiteral("[#####---------------] 3/12").left(20));
    // The two ends of the bar: 12 of 12 fills all 20 cells, and a total of 0 has to give an empty
    // bar instead of a division by zero.
    EXPECT_EQ(LiveLine({12, 12, {}}, 80), QStringLiteral("[####################] 12/12"));
    EXPECT_EQ(LiveLine({0, 0, {}}, 80), QStringLiteral("[--------------------] 0/0"));

    // The batch's overall progress follows the count; the rows stand apart from it.
    progress.running[0].name = QStringLiteral("song.flac");
    // With an overall text, " | " sets the rows apart, and the whole line takes 74 of the 80
    // columns. At 30 columns the row is dropped, and the 46 characters of bar, count and overall
    // text are cut at the end.
    progress.overall = QStringLiteral("41 % \u00b7 2:31 left");
    EXPECT_EQ(LiveLine(progress, 80),
              QStringLiteral("[#####---------------] 3/12 \u00b7 41 % \u00b7 2:31 left | song.flac: 1024 KB copied"));
    EXPECT_EQ(LiveLine(progress, 30),
              QStringLiteral("[#####---------------] 3/12 \u00b7 41 % \u00b7 2:31 left").left(30));
}

TEST(ReportFormatTest, LiveLineShowsEveryRowInProgress)
{
    // 2 of 40 fills one cell of the 20.
    LiveProgress progress{2,
                          40,
                          {{QStringLiteral("one.flac"), QStringLiteral("running ...")},
                           {QStringLiteral("two.flac"), QStringLiteral("encoding 41%")}}};
    EXPECT_EQ(LiveLine(progress, 100),
              QStringLiteral("[#-------------------] 2/40 one.flac: running ... | two.flac: encoding 41%"));

    // Long names share the room: each is shortened, every state stays whole.
    for (RunningRow& running : progress.running)
        running.name = QStringLiteral("a-long-name-of-a-track-in-a-deep-folder-") + running.name;
    // After the bar and count (28 columns), the separator (3) and the two states with their colons
    // (27), 90 columns leave 32 for two names of 48 characters. Both have to give way; shortening
    // only the first or dropping a row would fail the checks below.
    const QString shared = LiveLine(progress, 90);
    EXPECT_LE(shared.size(), 90);
    EXPECT_TRUE(shared.contains(QStringLiteral("one.flac: running ... | ")));
    EXPECT_TRUE(shared.endsWith(QStringLiteral("two.flac: encoding 41%"))) << shared.toStdString();

    // More rows than the terminal has room for: as many as fit, then how many more.
    progress.running.assign(8, RunningRow{QStringLiteral("track.flac"), QStringLiteral("running ...")});
    // Two rows are shown and six counted. Three would not fit even without names: 28 for bar and
    // count, 39 for the states, 6 for separators and 8 for " +5 more" make 81. Two with full names
    // would need 85, so the names are shortened as well, and only their ends are checked.
    const QString crowded = LiveLine(progress, 80);
    EXPECT_LE(crowded.size(), 80);
    EXPECT_TRUE(crowded.contains(QStringLiteral(".flac: running ... | "))) << crowded.toStdString();
    EXPECT_TRUE(crowded.endsWith(QStringLiteral(".flac: running ... +6 more"))) << crowded.toStdString();
}

} // namespace
