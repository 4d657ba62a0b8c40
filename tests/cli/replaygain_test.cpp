// ReplayGain while converting: whole wavory-convert runs on generated signals of known loudness,
// every output read back by mutagen (what library tools read tags with), and figures compared
// with loudgain's on the same sources.

#include "cli_process.h"
#include "media_fixture.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using clitest::runCli;

// The standard output of a shell command; empty when it cannot run.
std::string commandOutput(const std::string& command)
{
    std::string out;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        out.append(buffer.data(), n);
    return out;
}

// Prints every text tag of a file as mutagen reads it, under its own name, first value only.
constexpr const char* kMutagenScript = R"(import sys, mutagen
f = mutagen.File(sys.argv[1])
for k, v in (f.tags.items() if f is not None and f.tags is not None else []):
    first = v[0] if isinstance(v, list) else v
    if isinstance(first, bytes):
        first = first.decode('utf-8', 'replace')
    elif hasattr(first, 'text') and isinstance(first.text, list):
        first = first.text[0]
    print(k + '\t' + str(first).replace('\n', ' '))
)";

// The tags mutagen reads ("TXXX:REPLAYGAIN_TRACK_GAIN", "----:com.apple.iTunes:replaygain_track_gain",
// "r128_track_gain") -> first value.
std::map<std::string, std::string> mutagenTags(const fs::path& script, const fs::path& file)
{
    std::map<std::string, std::string> tags;
    std::istringstream lines(commandOutput("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "'"));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            tags[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return tags;
}

// A stereo 997 Hz sine of peak level dbfs: by the R128 definition its loudness is dbfs LUFS.
std::string sineRecipe(double dbfs, const std::string& album)
{
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    const std::string wave = std::to_string(amplitude) + "*sin(2*PI*997*t)";
    return "-f lavfi -i 'aevalsrc=" + wave + "|" + wave + ":s=48000:d=4' -c:a flac -sample_fmt s16 -metadata album="
           + album + " -metadata title=sine" + std::to_string(static_cast<int>(-dbfs));
}

void makeSine(const fs::path& path, double dbfs, const std::string& album)
{
    fs::create_directories(path.parent_path());
    fs::copy_file(testenv::sharedMedia(sineRecipe(dbfs, album), "flac"), path, fs::copy_options::overwrite_existing);
}

double gainOf(const std::string& text)
{
    return std::stod(text); // "-6.52 dB" and "-494" alike
}

class ReplayGainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = testenv::useFreshRegistry();
        clitest::registerAllComponents();
        m_root = testenv::makeTempDir("cli-replaygain");
        m_script = m_root / "tags.py";
        std::ofstream(m_script) << kMutagenScript;
    }

    fs::path m_registry;
    fs::path m_root;
    fs::path m_script;
};

// Where each format keeps a ReplayGain field, as mutagen names it.
struct FormatCase {
    const char* encoder; // empty: no encoder, the WAV file is the output
    const char* extension;
    const char* prefix; // before the field's name
    bool lowerCase;     // the field's name in lower case
};

void PrintTo(const FormatCase& format, std::ostream* os) { *os << format.extension; }

class ReplayGainFormats : public ReplayGainTest, public ::testing::WithParamInterface<FormatCase> { };

std::string fieldName(const FormatCase& format, std::string name)
{
    if (format.lowerCase)
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return format.prefix + name;
}

// Two folders; in the first two albums and a file that fails. Expected gains from the definition:
// a sine of P dBFS is P LUFS, so its track gain is -18 - P; an album of two equal-length tracks is
// the mean of their energies.
TEST_P(ReplayGainFormats, TracksAndAlbumsInEveryFormat)
{
    const FormatCase format = GetParam();
    const fs::path music = m_root / "music";
    makeSine(music / "a" / "x1.flac", -20, "X");
    makeSine(music / "a" / "x2.flac", -26, "X");
    makeSine(music / "a" / "y1.flac", -14, "Y");
    makeSine(music / "b" / "x3.flac", -30, "X");
    {
        // An album's row that fails is no part of its figure.
        std::ofstream broken(music / "a" / "x4.flac");
        broken << "fLaC but not really";
    }
    const fs::path out = m_root / "out";
    std::vector<std::string> args{"-j",        "3", "--replaygain", "album", "--keep-folders", "--output-folder",
                                  out.string()};
    if (*format.encoder) {
        args.insert(args.end(), {"--encoder", format.encoder});
        args.push_back("--delete-wav");
    } else {
        args.push_back("--no-encoder");
    }
    args.push_back(music.string());
    const auto result = runCli(args);
    ASSERT_EQ(result.exitCode, 1) << result.err << result.out; // the broken file

    const double albumX = -18 - 10 * std::log10((std::pow(10, -2.0) + std::pow(10, -2.6)) / 2);
    struct Expected {
        fs::path file;
        double track;
        double album;
        double peak;
        double albumPeak;
    };
    const std::vector<Expected> expected{
        {out / "a" / (std::string("x1") + format.extension), 2.0, albumX, 0.1, 0.1},
        {out / "a" / (std::string("x2") + format.extension), 8.0, albumX, 0.0501, 0.1},
        {out / "a" / (std::string("y1") + format.extension), -4.0, -4.0, 0.1995, 0.1995},
        {out / "b" / (std::string("x3") + format.extension), 12.0, 12.0, 0.0316, 0.0316},
    };
    const bool opus = std::string(format.extension) == ".opus";
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file.string());
        ASSERT_TRUE(fs::exists(e.file));
        const auto tags = mutagenTags(m_script, e.file);
        const auto value = [&](const char* name) {
            const auto found = tags.find(fieldName(format, name));
            return found == tags.end() ? std::string() : found->second;
        };
        if (opus) {
            // Relative to -23 LUFS, in 1/256 dB: 5 dB below the ReplayGain figure.
            ASSERT_FALSE(value("R128_TRACK_GAIN").empty());
            EXPECT_NEAR(gainOf(value("R128_TRACK_GAIN")) / 256, e.track - 5, 0.05);
            EXPECT_NEAR(gainOf(value("R128_ALBUM_GAIN")) / 256, e.album - 5, 0.05);
            for (const auto& [name, text] : tags)
                EXPECT_EQ(name.find("replaygain"), std::string::npos) << name;
            continue;
        }
        ASSERT_FALSE(value("REPLAYGAIN_TRACK_GAIN").empty());
        EXPECT_NEAR(gainOf(value("REPLAYGAIN_TRACK_GAIN")), e.track, 0.05);
        EXPECT_NEAR(gainOf(value("REPLAYGAIN_ALBUM_GAIN")), e.album, 0.05);
        EXPECT_NEAR(std::stod(value("REPLAYGAIN_TRACK_PEAK")), e.peak, 0.001);
        EXPECT_NEAR(std::stod(value("REPLAYGAIN_ALBUM_PEAK")), e.albumPeak, 0.001);
        EXPECT_EQ(value("REPLAYGAIN_REFERENCE_LOUDNESS"), "-18.00 LUFS");
        // The source's own tags are still there beside the gains.
        EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [](const auto& tag) {
            std::string name = tag.first;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            return name == "album" || name == "talb"
                   || name
                          == "\xc2\xa9"
                             "alb";
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ReplayGainFormats,
                         ::testing::Values(FormatCase{"FLAC Encoder", ".flac", "", true},
                                           FormatCase{"Lame Encoder", ".mp3", "TXXX:", false},
                                           FormatCase{"APE Encoder", ".ape", "", false},
                                           FormatCase{"Vorbis Encoder", ".ogg", "", true},
                                           FormatCase{"Opus Encoder", ".opus", "", true},
                                           FormatCase{"AAC Encoder", ".m4a", "----:com.apple.iTunes:", true},
                                           FormatCase{"", ".wav", "TXXX:", false}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

// loudgain's figures for files: file name (or "Album") -> {gain dB, true peak}.
std::map<std::string, std::pair<double, double>> loudgainFigures(const std::vector<fs::path>& files)
{
    std::string command = "loudgain -a -O -q";
    for (const fs::path& file : files)
        command += " '" + file.string() + "'";
    std::map<std::string, std::pair<double, double>> figures;
    std::istringstream lines(commandOutput(command + " 2>/dev/null"));
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::vector<std::string> columns;
        std::istringstream fields(line);
        for (std::string column; std::getline(fields, column, '\t');)
            columns.push_back(column);
        if (columns.size() >= 9)
            figures[fs::path(columns[0]).filename().string()] = {std::stod(columns[8]), std::stod(columns[3])};
    }
    return figures;
}

// Music-like sources: pink noise at changing levels (so the gates matter), one a tone, at two rates.
TEST_F(ReplayGainTest, WithinATenthOfADecibelOfLoudgain)
{
    const fs::path music = m_root / "music";
    const std::vector<std::pair<std::string, std::string>> sources{
        {"n1.flac", "-f lavfi -i anoisesrc=color=pink:amplitude=0.5:seed=1:d=8:r=44100 -af "
                    "volume=volume='if(lt(t\\,4)\\,1\\,0.1)':eval=frame -ac 2 -sample_fmt s16 -metadata album=L"},
        {"n2.flac", "-f lavfi -i anoisesrc=color=brown:amplitude=0.9:seed=2:d=6:r=48000 -ac 2 -sample_fmt s16 "
                    "-metadata album=L"},
        {"n3.flac", "-f lavfi -i sine=frequency=220:sample_rate=44100:d=5 -af volume=0.7 -ac 2 -sample_fmt s16 "
                    "-metadata album=L"},
    };
    std::vector<fs::path> files;
    for (const auto& [name, recipe] : sources) {
        fs::create_directories(music);
        fs::copy_file(testenv::sharedMedia(recipe, "flac"), music / name);
        files.push_back(music / name);
    }
    const fs::path out = m_root / "out";
    const auto result = runCli({"-j", "3", "--replaygain", "album", "--encoder", "FLAC Encoder", "--delete-wav",
                                "--output-folder", out.string(), music.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;

    const auto theirs = loudgainFigures(files);
    ASSERT_EQ(theirs.count("Album"), 1u) << "loudgain gave no figures";
    for (const auto& [name, recipe] : sources) {
        SCOPED_TRACE(name);
        const auto ours = mutagenTags(m_script, out / name);
        ASSERT_EQ(ours.count("replaygain_track_gain"), 1u);
        EXPECT_NEAR(gainOf(ours.at("replaygain_track_gain")), theirs.at(name).first, 0.1);
        EXPECT_NEAR(std::stod(ours.at("replaygain_track_peak")), theirs.at(name).second, 0.001);
        EXPECT_NEAR(gainOf(ours.at("replaygain_album_gain")), theirs.at("Album").first, 0.1);
        EXPECT_NEAR(std::stod(ours.at("replaygain_album_peak")), theirs.at("Album").second, 0.001);
    }
}

// A source's own gains are of other audio: with ReplayGain on, the output carries only what was
// measured (a track run leaves no album gain, an Opus file no ReplayGain fields); off, they stay
// as the tag step copies every field.
struct StaleCase {
    const char* mode;
    const char* encoder;
    const char* extension;
    std::map<std::string, std::string> expected; // field -> value; "" must be absent
};

class StaleGains : public ReplayGainTest, public ::testing::WithParamInterface<StaleCase> { };

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.mode << c.extension; }

TEST_P(StaleGains, OnlyTheMeasuredGainsStay)
{
    const StaleCase c = GetParam();
    const fs::path source = m_root / "music" / "s.flac";
    fs::create_directories(source.parent_path());
    fs::copy_file(testenv::sharedMedia(sineRecipe(-20, "S")
                                           + " -metadata REPLAYGAIN_TRACK_GAIN='+9.99 dB' -metadata "
                                             "REPLAYGAIN_ALBUM_GAIN='+9.99 dB' -metadata R128_TRACK_GAIN=999",
                                       "flac"),
                  source);
    const fs::path out = m_root / "out";
    const auto result = runCli({"--replaygain", c.mode, "--encoder", c.encoder, "--delete-wav", "--output-folder",
                                out.string(), source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    const auto tags = mutagenTags(m_script, out / (std::string("s") + c.extension));
    for (const auto& [name, value] : c.expected) {
        SCOPED_TRACE(name);
        const auto found = tags.find(name);
        if (value.empty())
            EXPECT_EQ(found, tags.end()) << found->second;
        else
            EXPECT_EQ(found == tags.end() ? std::string("(none)") : found->second, value);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, StaleGains,
                         ::testing::Values(StaleCase{"track",
                                                     "FLAC Encoder",
                                                     ".flac",
                                                     {{"replaygain_track_gain", "2.00 dB"},
                                                      {"replaygain_album_gain", ""},
                                                      {"r128_track_gain", ""}}},
                                           StaleCase{"album",
                                                     "Opus Encoder",
                                                     ".opus",
                                                     {{"r128_track_gain", "-768"},
                                                      {"r128_album_gain", "-768"},
                                                      {"replaygain_track_gain", ""},
                                                      {"replaygain_album_gain", ""}}},
                                           StaleCase{"off",
                                                     "FLAC Encoder",
                                                     ".flac",
                                                     {{"replaygain_track_gain", "+9.99 dB"},
                                                      {"replaygain_album_gain", "+9.99 dB"},
                                                      {"replaygain_reference_loudness", ""}}}));

// The tracks of an untagged album image: the sheet names the album, and the album's gains join the
// tracks' own fields from the sheet rather than replacing them with the image's.
TEST_F(ReplayGainTest, TracksOfASheetAreOneAlbumAndKeepTheirSheetsFields)
{
    const fs::path music = m_root / "music";
    fs::create_directories(music);
    // 4 s at -20 dBFS, then 4 s at -30 dBFS.
    const std::string wave = "if(lt(t\\,4)\\,0.1\\,0.0316228)*sin(2*PI*997*t)";
    fs::copy_file(testenv::sharedMedia("-f lavfi -i 'aevalsrc=" + wave + "|" + wave
                                           + ":s=48000:d=8' -c:a flac -sample_fmt s16",
                                       "flac"),
                  music / "image.flac");
    std::ofstream(music / "image.cue") << "PERFORMER \"Band\"\nTITLE \"Sheet Album\"\nFILE \"image.wav\" WAVE\n"
                                          "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                                          "  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 01 00:04:00\n";
    const fs::path out = m_root / "out";
    const auto result = runCli({"--replaygain", "album", "--encoder", "FLAC Encoder", "--delete-wav", "--jobs", "2",
                                "--output-folder", out.string(), (music / "image.cue").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    // Mean energy of -20 and -30 LUFS: -22.60 LUFS, so 4.60 dB to -18.
    const struct {
        const char* file;
        const char* title;
        double trackGain;
    } tracks[] = {{"01 - One.flac", "One", 2.0}, {"02 - Two.flac", "Two", 12.0}};
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.file);
        auto tags = mutagenTags(m_script, out / track.file);
        EXPECT_EQ(tags["title"], track.title);
        EXPECT_EQ(tags["album"], "Sheet Album");
        ASSERT_FALSE(tags["replaygain_track_gain"].empty());
        ASSERT_FALSE(tags["replaygain_album_gain"].empty());
        EXPECT_NEAR(gainOf(tags["replaygain_track_gain"]), track.trackGain, 0.05);
        EXPECT_NEAR(gainOf(tags["replaygain_album_gain"]), 4.60, 0.05);
    }
}

} // namespace
