// wavory-convert converting real files: the built program, the registered component libraries and
// real media made by the ffmpeg tool; outcomes checked by line, by file and by ffprobe.

#include "cli_process.h"
#include "codecs/lame_enc/mp3_check.h"
#include "media_fixture.h"
#include "support/small_disk.h"
#include "support/test_environment.h"

#include "platform/registry/registry.h"
#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using clitest::CliProcess;
using clitest::lines;
using clitest::runCli;
using clitest::tabbed;

// Runs whose lines are compared in row order ask for one engine ("-j 1"): rows then end in order.
class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = testenv::useFreshRegistry();
        clitest::registerAllComponents();
        m_root = testenv::makeTempDir("cli-convert");
        m_music = m_root / "music";
        m_out = m_root / "out";
        fs::create_directories(m_out);
    }

    // music/a.mp3, music/sub/b.flac, music/sub/c.mp4: the folder a user hands over.
    void makeMusicFolder()
    {
        clitest::makeMp3(m_music / "a.mp3");
        clitest::makeFlac(m_music / "sub" / "b.flac");
        clitest::makeVideo(m_music / "sub" / "c.mp4");
    }

    std::string path(const fs::path& p) const { return p.string(); }

    fs::path m_registry;
    fs::path m_root;
    fs::path m_music;
    fs::path m_out;
};

TEST_F(ConvertTest, AFolderToWavBesideEachSource)
{
    makeMusicFolder();
    const auto result = runCli({"-j", "1", path(m_music)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const fs::path sub = m_music / "sub";
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{
                  tabbed({"done!", path(m_music / "a.mp3"), path(m_music / "a.wav")}),
                  tabbed({"done!", path(sub / "b.flac"), path(sub / "b.wav")}),
                  tabbed({"done!", path(sub / "c.mp4"), path(sub / "c.wav")}),
              }));
    for (const fs::path& wav : {m_music / "a.wav", sub / "b.wav", sub / "c.wav"}) {
        EXPECT_TRUE(clitest::isCompleteWav(wav)) << wav;
        EXPECT_EQ(clitest::audioCodecOf(wav), "pcm_s16le") << wav;
    }
}

TEST_F(ConvertTest, AFolderToMp3InAChosenFolderDeletingTheWavFiles)
{
    makeMusicFolder();
    const auto result =
        runCli({"-j", "1", "--encoder", "Lame Encoder", "--output-folder", path(m_out), "--delete-wav", path(m_music)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const fs::path sub = m_music / "sub";
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                     tabbed({"done!", path(m_music / "a.mp3"), path(m_out / "a.mp3")}),
                                     tabbed({"done!", path(sub / "b.flac"), path(m_out / "b.mp3")}),
                                     tabbed({"done!", path(sub / "c.mp4"), path(m_out / "c.mp3")}),
                                 }));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        EXPECT_EQ(clitest::audioCodecOf(m_out / name), "mp3") << name;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        EXPECT_FALSE(fs::exists(m_out / name)) << name;
    EXPECT_FALSE(fs::exists(m_music / "a.wav"));
}

// A folder keeps its tree below the output folder; a file given on its own goes into the folder.
TEST_F(ConvertTest, KeepFoldersKeepsTheTreeOfAFolderGiven)
{
    makeMusicFolder();
    clitest::makeMp3(m_root / "loose.mp3");
    const auto result = runCli({"-j", "1", "--keep-folders", "--no-encoder", "--output-folder", path(m_out), path(m_music),
                                path(m_root / "loose.mp3")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const fs::path sub = m_music / "sub";
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                     tabbed({"done!", path(m_music / "a.mp3"), path(m_out / "a.wav")}),
                                     tabbed({"done!", path(sub / "b.flac"), path(m_out / "sub" / "b.wav")}),
                                     tabbed({"done!", path(sub / "c.mp4"), path(m_out / "sub" / "c.wav")}),
                                     tabbed({"done!", path(m_root / "loose.mp3"), path(m_out / "loose.wav")}),
                                 }));
}

// A link where a kept folder goes (there before the run, or put in place of a folder an earlier run
// made) is never followed: those rows fail and say why, nothing lands where the link points.
TEST_F(ConvertTest, KeepFoldersNeverWritesThroughALinkWhereAKeptFolderGoes)
{
    makeMusicFolder();
    clitest::makeMp3(m_music / "sub" / "deeper" / "d.mp3");
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere / "deeper");
    const struct {
        const char* what;
        fs::path link; // below m_out, to elsewhere
        std::vector<std::string> failed;
    } cases[] = {
        {"a kept folder", m_out / "sub", {"b.flac", "c.mp4", "d.mp3"}},
        {"a folder below a kept one", m_out / "sub" / "deeper", {"d.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_out);
        fs::create_directories(c.link.parent_path());
        fs::create_directory_symlink(c.link == m_out / "sub" ? elsewhere : elsewhere / "deeper", c.link);
        const auto result =
            runCli({"-j", "1", "--keep-folders", "--no-encoder", "--output-folder", path(m_out), path(m_music)});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        std::vector<std::string> failed;
        for (const std::string& line : lines(result.out)) {
            if (line.rfind("failed\t", 0) == 0) {
                failed.push_back(fs::path(line.substr(7, line.find('\t', 7) - 7)).filename());
                EXPECT_NE(line.find("is a symbolic link"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(failed, c.failed);
        EXPECT_TRUE(fs::is_empty(elsewhere / "deeper")) << "written through the link";
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
}

// An output folder inside the folder given: a second run takes the sources again, never the first
// run's outputs.
TEST_F(ConvertTest, AnOutputFolderInsideTheFolderGivenIsNoSource)
{
    makeMusicFolder();
    const fs::path out = m_music / "wav";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto result =
            runCli({"-j", "1", "--keep-folders", "--no-encoder", "--output-folder", path(out), path(m_music)});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> sources;
        for (const std::string& line : lines(result.out))
            sources.push_back(line.substr(0, line.find('\t', 6)));
        EXPECT_EQ(sources, (std::vector<std::string>{tabbed({"done!", path(m_music / "a.mp3")}),
                                                     tabbed({"done!", path(m_music / "sub" / "b.flac")}),
                                                     tabbed({"done!", path(m_music / "sub" / "c.mp4")})}));
    }
}

TEST_F(ConvertTest, FilesAndFoldersToApeBesideTheSourceInTheOrderGiven)
{
    makeMusicFolder();
    clitest::makeFlac(m_root / "single.flac");
    const fs::path sub = m_music / "sub";
    // A file, then a folder, then a file from that folder again: rows in this order, the last one
    // written beside the first one's output under a name of its own.
    const auto result = runCli({"-j", "1", "--encoder", "APE Encoder", "--beside-source", path(m_root / "single.flac"),
                                path(sub), path(sub / "b.flac")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{
                  tabbed({"done!", path(m_root / "single.flac"), path(m_root / "single.wav"),
                          path(m_root / "single.ape")}),
                  tabbed({"done!", path(sub / "b.flac"), path(sub / "b.wav"), path(sub / "b.ape")}),
                  tabbed({"done!", path(sub / "c.mp4"), path(sub / "c.wav"), path(sub / "c.ape")}),
                  tabbed({"done!", path(sub / "b.flac"), path(sub / "b (2).wav"), path(sub / "b (2).ape")}),
              }));
    for (const fs::path& ape : {m_root / "single.ape", sub / "b.ape", sub / "c.ape", sub / "b (2).ape"})
        EXPECT_EQ(clitest::audioCodecOf(ape), "ape") << ape;
}

TEST_F(ConvertTest, StoredSettingsApplyAndOverridesNeverWriteThem)
{
    makeMusicFolder();
    clitest::storeDword(AppSettings::FolderOpt, 1);
    clitest::storeString(AppSettings::Folder, m_out.u16string());
    clitest::storeString(AppSettings::Encoder, u"APE Encoder");
    clitest::storeDword(AppSettings::DeleteWAV, 1);
    const std::string stored = clitest::fileBytes(m_registry);

    // No options: the stored settings, as the window would use them.
    auto result = runCli({path(m_music / "a.mp3")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"done!", path(m_music / "a.mp3"), path(m_out / "a.ape")})});
    EXPECT_EQ(clitest::fileBytes(m_registry), stored);

    // Every option at once stands in for its setting for this run only.
    result = runCli({"--no-encoder", "--beside-source", "--keep-wav", path(m_music / "sub" / "b.flac")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out), std::vector<std::string>{tabbed(
                                     {"done!", path(m_music / "sub" / "b.flac"), path(m_music / "sub" / "b.wav")})});
    EXPECT_EQ(clitest::fileBytes(m_registry), stored);

    // And the stored ones are still in force afterwards.
    result = runCli({path(m_music / "sub" / "c.mp4")});
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"done!", path(m_music / "sub" / "c.mp4"), path(m_out / "c.ape")})});
    EXPECT_EQ(clitest::fileBytes(m_registry), stored);
}

// The stored format applies to every WAV made; the options stand in for it for one run, 0 keeping
// the source's, and the stored settings stay as they were.
TEST_F(ConvertTest, TheWavFormatIsStoredOrGivenForOneRun)
{
    clitest::makeFlac(m_music / "b.flac"); // 44100 Hz, 16 bits, stereo
    clitest::storeDword(AppSettings::SampleRate, 22050);
    clitest::storeDword(AppSettings::Channels, 1);
    const std::string stored = clitest::fileBytes(m_registry);
    struct Case {
        std::vector<std::string> options;
        clitest::WavHeaderFormat wav;
    };
    const Case cases[] = {
        {{}, {22050, 16, 1}},
        {{"--sample-rate", "48000", "--bits", "24"}, {48000, 24, 1}},
        {{"--sample-rate=0", "--channels=0"}, {44100, 16, 2}},
        {{"--channels", "2", "--bits", "16"}, {22050, 16, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> arguments{"--no-encoder", "--output-folder", path(m_out)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path(m_music / "b.flac"));
        const auto result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(lines(result.out),
                  std::vector<std::string>{tabbed({"done!", path(m_music / "b.flac"), path(m_out / "b.wav")})});
        EXPECT_EQ(clitest::wavFormatOf(m_out / "b.wav"), c.wav);
        // The length is the source's whatever the rate.
        EXPECT_NEAR(clitest::durationOf(m_out / "b.wav"), 1.5, 0.01);
        fs::remove(m_out / "b.wav");
        EXPECT_EQ(clitest::fileBytes(m_registry), stored);
    }
}

// The plug-in options choose the encoding of one run over what the plug-ins have stored, and the
// registry file stays byte for byte as it was: no plug-in key is made (the MP3 plug-in's reading
// made its key before), none written.
TEST_F(ConvertTest, PluginOptionsChooseTheEncodingOfOneRunAndWriteNoSetting)
{
    clitest::makeFlac(m_music / "b.flac", 4);
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvane Technology\\Plugins\\APE", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD level = 2000;
        RegSetValueExW(key, u"CompressionLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4);
        RegCloseKey(key);
    }
    const std::string stored = clitest::fileBytes(m_registry);
    struct Case {
        std::vector<std::string> options;
        const char* encoder;
        const char* extension;
        const char* mp3Header; // "Info" constant, "Xing" variable or average
        int kbps;              // the rate of every frame (constant), or the target (average); 0 none
        int apeLevel;
    };
    const Case cases[] = {
        {{}, "Lame Encoder", ".mp3", "Info", 64, 0},
        {{"--mp3-bitrate", "192"}, "Lame Encoder", ".mp3", "Info", 192, 0},
        {{"--mp3-mode", "vbr", "--mp3-quality", "0"}, "Lame Encoder", ".mp3", "Xing", 0, 0},
        {{"--mp3-mode=vbr", "--mp3-quality=9"}, "Lame Encoder", ".mp3", "Xing", 0, 0},
        {{"--mp3-mode", "abr", "--mp3-bitrate", "128"}, "Lame Encoder", ".mp3", "Xing", 128, 0},
        {{}, "APE Encoder", ".ape", nullptr, 0, 2000},
        {{"--ape-level", "insane"}, "APE Encoder", ".ape", nullptr, 0, 5000},
        {{"--ape-level=1000"}, "APE Encoder", ".ape", nullptr, 0, 1000},
        {{"--aac-bitrate", "96"}, "AAC Encoder", ".m4a", nullptr, 96, 0},
    };
    std::map<std::string, int> lameQuality;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options) + " " + c.encoder);
        std::vector<std::string> arguments{"-j",       "1", "--delete-wav", "--encoder", c.encoder, "--output-folder",
                                           path(m_out)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path(m_music / "b.flac"));
        const auto result = runCli(arguments);
        const fs::path output = m_out / (std::string("b") + c.extension);
        ASSERT_EQ(lines(result.out),
                  std::vector<std::string>{tabbed({"done!", path(m_music / "b.flac"), path(output)})})
            << result.err;
        EXPECT_TRUE(clitest::fileBytes(m_registry) == stored) << "the registry file changed";
        const std::vector<std::uint8_t> bytes = mp3check::readFile(output);
        if (c.mp3Header) {
            const std::vector<mp3check::Frame> frames = mp3check::parseFrames(bytes);
            ASSERT_GT(frames.size(), 10u);
            const std::string first(bytes.begin() + long(frames[0].offset),
                                    bytes.begin() + long(frames[0].offset + frames[0].size));
            EXPECT_NE(first.find(c.mp3Header), std::string::npos);
            const std::size_t lame = first.find("LAME");
            ASSERT_TRUE(lame != std::string::npos && lame >= 4);
            // The quality the LAME tag keeps: 100 - 10 x the VBR quality - the coding quality.
            lameQuality[c.options.empty() ? "" : c.options.back()] =
                std::uint8_t(first[lame - 2]) << 8 | std::uint8_t(first[lame - 1]);
            if (std::string(c.mp3Header) == "Info") {
                for (std::size_t i = 1; i < frames.size(); ++i)
                    ASSERT_EQ(frames[i].bitrate, c.kbps);
            }
            // The rate the LAME tag keeps: the constant one, or the average's target.
            if (c.kbps) {
                ASSERT_GT(first.size(), lame + 20);
                EXPECT_EQ(std::uint8_t(first[lame + 20]), c.kbps);
            }
        } else if (c.apeLevel) {
            ASSERT_GT(bytes.size(), 54u);
            EXPECT_EQ(bytes[52] | bytes[53] << 8, c.apeLevel);
        } else {
            EXPECT_NEAR(clitest::bitRateOf(output) / 1000.0, c.kbps, c.kbps * 0.2);
        }
        fs::remove(output);
    }
    EXPECT_EQ(lameQuality["--mp3-quality=9"] + 90, lameQuality["0"]);
}

// Stored values that name no format are taken for "keep", each on its own.
TEST_F(ConvertTest, StoredFormatValuesThatNameNoFormatKeepTheSources)
{
    clitest::makeFlac(m_music / "b.flac");
    const std::pair<const char16_t*, unsigned> odd[] = {
        {AppSettings::SampleRate, 7999}, {AppSettings::SampleRate, 384001}, {AppSettings::SampleRate, 0xFFFFFFFF},
        {AppSettings::BitsPerSample, 8}, {AppSettings::BitsPerSample, 20},  {AppSettings::BitsPerSample, 32},
        {AppSettings::Channels, 3},      {AppSettings::Channels, 6},        {AppSettings::Channels, 0},
    };
    for (const auto& value : odd) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(value.first)) + " " + std::to_string(value.second));
        clitest::storeDword(value.first, value.second);
        const auto result = runCli({"--no-encoder", "--output-folder", path(m_out), path(m_music / "b.flac")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(clitest::wavFormatOf(m_out / "b.wav"), (clitest::WavHeaderFormat{44100, 16, 2}));
        fs::remove(m_out / "b.wav");
    }
}

// The MP3 encoder averages more than two channels into one: the row is done and says so, unless
// the WAV was made stereo.
TEST_F(ConvertTest, AnMp3OfMoreThanTwoChannelsSaysItWasMixedDownToMono)
{
    clitest::makeSurround(m_music / "s.flac");
    const std::string source = path(m_music / "s.flac");
    const std::vector<std::string> mp3{"-j", "1", "--encoder", "Lame Encoder", "--output-folder", path(m_out)};

    auto arguments = mp3;
    arguments.push_back(source);
    auto result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"done!", source, path(m_out / "s.wav"), path(m_out / "s.mp3"),
                                               "reason: mixed down to mono from 6 channels"})});
    EXPECT_EQ(clitest::audioCodecOf(m_out / "s.mp3"), "mp3");

    fs::remove_all(m_out);
    arguments = mp3;
    arguments.insert(arguments.end(), {"--channels", "2", source});
    result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"done!", source, path(m_out / "s.wav"), path(m_out / "s.mp3")})});
}

TEST_F(ConvertTest, ARunWithoutStoredSettingsCreatesNoSettings)
{
    clitest::makeMp3(m_music / "a.mp3");
    const std::string before = clitest::fileBytes(m_registry);
    const auto result = runCli({"--output-folder", path(m_out), path(m_music / "a.mp3")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(m_out / "a.wav"));
    EXPECT_EQ(clitest::fileBytes(m_registry), before);
}

TEST_F(ConvertTest, ExitStatusOneWhenARowFailsAndTheBatchGoesOn)
{
    clitest::makeMp3(m_music / "a.mp3");
    std::ofstream(m_music / "notes.txt") << "not media\n";
    const auto result =
        runCli({"-j", "1", path(m_music / "notes.txt"), path(m_root / "missing.flac"), path(m_music / "a.mp3")});
    EXPECT_EQ(result.exitCode, 1);
    // A failed row's reason is its line's last field, after the columns scripts already read.
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 3u) << result.out;
    EXPECT_EQ(out[0].rfind(tabbed({"failed", path(m_music / "notes.txt"), "reason: "}), 0), 0u) << out[0];
    EXPECT_EQ(out[1], tabbed({"failed", path(m_root / "missing.flac"), "reason: the file does not exist"}));
    EXPECT_EQ(out[2], tabbed({"done!", path(m_music / "a.mp3"), path(m_music / "a.wav")}));
    // And on standard error, for a user at a terminal.
    EXPECT_NE(result.err.find(path(m_root / "missing.flac") + ": the file does not exist\n"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(m_music / "notes.wav"));
}

TEST_F(ConvertTest, ExitStatusZeroForSkippedRows)
{
    // A WAV that already is its own output and no encoder: "skip", and the file stays untouched.
    clitest::makeMp3(m_music / "a.mp3");
    ASSERT_EQ(runCli({path(m_music / "a.mp3")}).exitCode, 0);
    const std::string wav = clitest::fileBytes(m_music / "a.wav");
    const auto result = runCli({"--no-encoder", path(m_music / "a.wav")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out), std::vector<std::string>{tabbed({"skip", path(m_music / "a.wav")})});
    EXPECT_EQ(clitest::fileBytes(m_music / "a.wav"), wav);
}

TEST_F(ConvertTest, UsageErrorsConvertNothing)
{
    clitest::makeMp3(m_music / "a.mp3");
    struct UsageCase {
        std::vector<std::string> args;
        std::string message;
    };
    const UsageCase cases[] = {
        {{"--encoder", "Lame encoder", path(m_music)},
         "wavory-convert: no installed encoder is named \"Lame encoder\" (see --list-encoders)\n"},
        {{"--output-folder", path(m_music / "a.mp3"), path(m_music)},
         "wavory-convert: --output-folder: " + path(m_music / "a.mp3") + " is not a folder\n"},
        {{"--output-folder", path(m_music / "a.mp3" / "out"), path(m_music)},
         "wavory-convert: --output-folder: cannot create " + path(m_music / "a.mp3" / "out") + ": Not a directory\n"},
        {{"--output-folder", path(m_root / "never"), "--encoder", "Lame encoder", path(m_music)},
         "wavory-convert: no installed encoder is named \"Lame encoder\" (see --list-encoders)\n"},
        {{"--jobs", "0", path(m_music)}, "wavory-convert: --jobs needs a number of files from 1 to 256, not \"0\"\n"},
        {{"--delete", path(m_music)}, "wavory-convert: unknown option --delete\n"},
        {{"--keep-wav"}, "wavory-convert: no PATH given\n"},
        {{"--files-from", path(m_root / "no-list.txt"), path(m_music)},
         "wavory-convert: --files-from: cannot read " + path(m_root / "no-list.txt") + ": No such file or directory\n"},
        {{"--files-from", path(m_music)},
         "wavory-convert: --files-from: cannot read " + path(m_music) + ": Is a directory\n"},
    };
    for (const UsageCase& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message + "Try 'wavory-convert --help' for more information.\n");
    }
    EXPECT_FALSE(fs::exists(m_music / "a.wav"));
    EXPECT_FALSE(fs::exists(m_root / "never")) << "no folder is made for a run that cannot start";
}

// Names that are not UTF-8 (Latin-1, from an old disk), found by a folder search and given as
// PATH and as the output folder: the outputs take the bytes of the source's name, and the report
// lines give every path back byte for byte.
TEST_F(ConvertTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    const fs::path folder = m_root / "m\xfcsic";
    const fs::path out = m_root / "\xf6ut";
    clitest::makeFlac(folder / "caf\xe9.flac");

    auto result = runCli({"-j", "1", "--no-encoder", "--beside-source", path(folder)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{tabbed({"done!", path(folder / "caf\xe9.flac"), path(folder / "caf\xe9.wav")})}));
    EXPECT_TRUE(clitest::isCompleteWav(folder / "caf\xe9.wav"));

    result = runCli({"-j", "1", "--encoder", "Lame Encoder", "--output-folder", path(out), "--delete-wav",
                     path(folder / "caf\xe9.flac")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{tabbed({"done!", path(folder / "caf\xe9.flac"), path(out / "caf\xe9.mp3")})}));
    EXPECT_EQ(clitest::audioCodecOf(out / "caf\xe9.mp3"), "mp3");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.push_back(entry.path().filename().native());
    EXPECT_EQ(written, std::vector<std::string>{"caf\xe9.mp3"});
}

// A list from find or a database: names of every kind, relative ones from the current folder, the
// paths given first; with -0 from standard input, names holding a line break.
TEST_F(ConvertTest, FilesFromAListConvertEveryNameAsItIs)
{
    const fs::path spaced = m_music / " with  spaces .flac";
    const fs::path dashed = m_music / "-j 2.flac";
    const fs::path latin1 = m_music / "caf\xe9.flac";
    const fs::path broken = m_music / "two\nlines.flac";
    const fs::path given = m_root / "given.flac";
    for (const fs::path& source : {spaced, dashed, latin1, broken, given})
        clitest::makeFlac(source, 0.3);
    const fs::path list = m_root / "list.txt";
    std::ofstream(list) << "\n-j 2.flac\r\n\r\n"
                        << path(latin1) << "\n"
                        << "./" << spaced.filename().string();
    const std::vector<std::string> common{"-j", "1", "--no-encoder", "--output-folder", path(m_out)};

    std::vector<std::string> args = common;
    args.insert(args.end(), {"--files-from", path(list), path(given)});
    auto result = runCli(args, {std::nullopt, m_music});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                     tabbed({"done!", path(given), path(m_out / "given.wav")}),
                                     tabbed({"done!", path(dashed), path(m_out / "-j 2.wav")}),
                                     tabbed({"done!", path(latin1), path(m_out / "caf\xe9.wav")}),
                                     tabbed({"done!", path(spaced), path(m_out / " with  spaces .wav")}),
                                 }));
    for (const char* wav : {"given.wav", "-j 2.wav", "caf\xe9.wav", " with  spaces .wav"})
        EXPECT_TRUE(clitest::isCompleteWav(m_out / wav)) << wav;

    args = common;
    args.insert(args.end(), {"-0", "--files-from", "-"});
    result = runCli(args, {path(broken) + std::string(1, '\0') + path(given) + std::string(1, '\0'), {}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{
                  tabbed({"done!", path(m_music) + "/two\\nlines.flac", path(m_out) + "/two\\nlines.wav"}),
                  tabbed({"done!", path(given), path(m_out / "given (2).wav")}),
              }));
    EXPECT_TRUE(clitest::isCompleteWav(m_out / "two\nlines.wav"));

    // A listed file that is not there fails as a PATH given does; an empty list converts nothing.
    result = runCli({"-j", "1", "--no-encoder", "--output-folder", path(m_out), "--files-from", "-"},
                    {path(m_music / "gone.flac") + "\n", {}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.rfind("failed\t" + path(m_music / "gone.flac") + "\t", 0), 0u) << result.out;
    result = runCli({"--files-from", "-"}, {"\r\n\n", {}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "wavory-convert: no files to convert\n");
}

TEST_F(ConvertTest, AnEmptyFolderConvertsNothing)
{
    fs::create_directories(m_music / "empty" / "deeper");
    const auto result = runCli({path(m_music / "empty")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "wavory-convert: no files to convert\n");
}

// A folder that cannot be read is said as too-long paths are, given directly or met in a search.
TEST_F(ConvertTest, AFolderThatCannotBeReadIsLeftOutAndSaid)
{
    fs::create_directories(m_music / "locked");
    fs::create_directories(m_root / "tree" / "locked");
    std::ofstream(m_music / "locked" / "a.mp3") << "x";
    // The run may be another user's: everything but the locked folders is open to it.
    for (const fs::path& open : {m_root, m_music, m_root / "tree"})
        fs::permissions(open, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& locked : {m_music / "locked", m_root / "tree" / "locked"})
        fs::permissions(locked, fs::perms::none);
    setenv("WAVORY_REGISTRY", path(m_root / "no-registry.reg").c_str(), 1);
    // Where that other user may look, so no warning about the machine's registrations comes first.
    setenv("WAVORY_MACHINE_REGISTRY", path(m_root / "no-machine.reg").c_str(), 1);

    const auto result =
        CliProcess({path(m_music / "locked"), path(m_root / "tree")}, CliProcess::Output::PipesUnprivileged).finish();

    for (const fs::path& locked : {m_music / "locked", m_root / "tree" / "locked"})
        fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "wavory-convert: left out: 2 folders that cannot be read\nwavory-convert: no files to convert\n");
}

// Lines that cannot be written are a failure of the run, said where it can still be said.
TEST_F(ConvertTest, OutputThatCannotBeWrittenFailsTheRun)
{
    clitest::makeMp3(m_music / "a.mp3");
    const auto result = CliProcess({path(m_music / "a.mp3")}, CliProcess::Output::FullDevice).finish();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("wavory-convert: the output could not be written to standard output: No space left "
                              "on device"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::exists(m_music / "a.wav")) << "the conversion itself went on";

    const auto listing = CliProcess({"--version"}, CliProcess::Output::FullDevice).finish();
    EXPECT_EQ(listing.exitCode, 1);
}

TEST_F(ConvertTest, LiveLineOnlyOnATerminal)
{
    clitest::makeMp3(m_music / "a.mp3");
    CliProcess terminal({path(m_music / "a.mp3")}, CliProcess::Output::Terminal);
    const auto shown = terminal.finish();
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_NE(shown.out.find("\r\x1b[K[--------------------] 0/1 \u00b7 0 % | a.mp3: running ..."), std::string::npos)
        << shown.out;
    // The row's line is left on the screen; the live line is erased at the end, and the summary
    // (standard error, the same terminal here) is the last word.
    EXPECT_NE(shown.out.find("done!\t" + path(m_music / "a.mp3")), std::string::npos);
    EXPECT_TRUE(std::regex_search(shown.out, std::regex("\r\x1b\\[K1 converted in 0:[0-9]{2}\r\n$"))) << shown.out;

    fs::remove(m_music / "a.wav");
    const auto piped = runCli({path(m_music / "a.mp3")});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
}

// On a terminal the live line carries the batch's percentage and time left, and the summary goes to
// standard error at the end; the row lines stay as they are.
TEST_F(ConvertTest, OnATerminalTheBatchAsAWholeShowsAndItsSummaryGoesToStandardError)
{
    clitest::makeMp3(m_music / "a.mp3");
    clitest::makeMp3(m_music / "b.mp3");
    const auto shown =
        CliProcess({"-j", "1", "--no-encoder", path(m_music)}, CliProcess::Output::TerminalOutput).finish();
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // Two files alike, one of them converted: about half the work, and the time left measured.
    EXPECT_TRUE(std::regex_search(shown.out, std::regex("\\] 1/2 \u00b7 5[0-9] % \u00b7 0:[0-9]{2} left \\| b\\.mp3: running")))
        << shown.out;
    EXPECT_TRUE(std::regex_match(shown.err, std::regex("2 converted in 0:[0-9]{2}\n"))) << shown.err;
    EXPECT_NE(shown.out.find("done!\t" + path(m_music / "b.mp3") + "\t" + path(m_music / "b.wav") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(shown.out.find("converted"), std::string::npos);
}

// A disk with room for the WAV and the MP3 but not for their tags: the row is done, says why the
// tags are missing, and keeps an MP3 that plays to its end; the WAV goes as asked.
TEST_F(ConvertTest, OnAFullDiskTheTagsAreLeftOutAndTheOutputStaysWhole)
{
    const std::size_t tagBytes = 100'000;
    const fs::path source = m_music / "tagged.flac";
    fs::create_directories(m_music);
    fs::copy_file(testenv::sharedMedia("-f lavfi -i sine=frequency=330:duration=1.5 -ac 2 -metadata comment="
                                           + std::string(tagBytes, 'c'),
                                       "flac"),
                  source);
    // The sizes where there is room.
    ASSERT_EQ(runCli({"-j", "1", "--encoder", "Lame Encoder", "--output-folder", path(m_out), path(source)}).exitCode,
              0);
    const std::uintmax_t wav = fs::file_size(m_out / "tagged.wav");
    const std::uintmax_t untagged = fs::file_size(m_out / "tagged.mp3") - tagBytes;

    const testenv::SmallDisk disk(m_root / "disk", "2m");
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    // The WAV, the MP3 and a copy of it to tag, a few pages over; the tags need far more.
    disk.leaveFree(wav + 2 * untagged + 40'000);
    const auto result = runCli(
        {"-j", "1", "--encoder", "Lame Encoder", "--delete-wav", "--output-folder", path(disk.path()), path(source)});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    const fs::path mp3 = disk.path() / "tagged.mp3";
    ASSERT_EQ(lines(result.out).size(), 1u) << result.out;
    EXPECT_EQ(lines(result.out)[0].rfind(tabbed({"done!", path(source), path(mp3)}) + "\t", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("tags could not be written"), std::string::npos) << result.out;
    EXPECT_EQ(clitest::audioCodecOf(mp3), "mp3");
    EXPECT_NEAR(clitest::durationOf(mp3), 1.5, 0.1);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"filler", "tagged.mp3"}));
}

// The staged file in folder whose name starts with prefix (".song.wav.") and has at least minSize
// bytes, once there is one; empty when none came while the process wrote.
fs::path waitForStaged(const fs::path& folder, const std::string& prefix, std::uintmax_t minSize)
{
    for (int i = 0; i < 12000; ++i) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            std::error_code error;
            if (name.rfind(prefix, 0) == 0 && name.ends_with(".part") && fs::file_size(entry.path(), error) >= minSize)
                return entry.path();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Ctrl+C: the batch stops as Stop Convert stops it, the running worker is waited for, 130.
class InterruptTest : public ConvertTest {
protected:
    void SetUp() override
    {
        ConvertTest::SetUp();
        // Long enough that the run is still busy when the signal comes.
        clitest::makeFlac(m_music / "long.flac", 600);
        clitest::makeMp3(m_music / "next.mp3");
    }
};

TEST_F(InterruptTest, DuringADecodeThePartialWavIsRemoved)
{
    // Ctrl+C, and a polite kill the same way: 128 + the signal.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        CliProcess run({"-j", "1", "--no-encoder", path(m_music / "long.flac"), path(m_music / "next.mp3")});
        // Wait (not time) until the decode has written something.
        const fs::path wav = m_music / "long.wav";
        const fs::path staged = waitForStaged(m_music, ".long.wav.", 45);
        ASSERT_FALSE(staged.empty());
        run.sendSignal(signal);
        const auto result = run.finish();
        EXPECT_EQ(result.exitCode, status) << result.err;
        EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                         tabbed({"cancel", path(m_music / "long.flac")}),
                                         tabbed({"cancel", path(m_music / "next.mp3")}),
                                     }));
        EXPECT_FALSE(fs::exists(wav));
        EXPECT_FALSE(fs::exists(staged));
        EXPECT_FALSE(fs::exists(m_music / "next.wav"));
    }
}

// Killed outright (or the power goes) while writing: no part of a file lies under a final name,
// only hidden staged files that say they are unfinished; what has a final name is whole.
TEST_F(InterruptTest, AKilledRunLeavesNoPartOfAFileUnderAFinalName)
{
    const struct {
        std::vector<std::string> args;
        const char* stagedPrefix;
        std::set<std::string> named; // every file under a final name after the kill
    } cases[] = {
        {{"--no-encoder"}, ".long.wav.", {"long.flac", "next.mp3"}},
        {{"--encoder", "Lame Encoder"}, ".long.mp3.", {"long.flac", "next.mp3", "long.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stagedPrefix);
        std::vector<std::string> args = {"-j", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {path(m_music / "long.flac"), path(m_music / "next.mp3")});
        CliProcess run(args);
        ASSERT_FALSE(waitForStaged(m_music, c.stagedPrefix, 64 * 1024).empty());
        run.sendSignal(SIGKILL);
        run.finish();

        std::set<std::string> named;
        for (const auto& entry : fs::directory_iterator(m_music)) {
            const std::string name = entry.path().filename().string();
            if (name.front() != '.') {
                named.insert(name);
                continue;
            }
            EXPECT_TRUE(name.ends_with(".part")) << name;
        }
        EXPECT_EQ(named, c.named);
        EXPECT_TRUE(!named.count("long.wav") || clitest::isCompleteWav(m_music / "long.wav"));
        fs::remove(m_music / "long.wav");
    }
}

TEST_F(InterruptTest, OnATerminalTheSummaryStillComesAfterCtrlC)
{
    // A second ten-minute row: Ctrl+C, sent as soon as the first is seen decoding, lands while the
    // batch still runs, however soon the first row ends.
    fs::copy_file(m_music / "long.flac", m_music / "later.flac");
    CliProcess run({"-j", "1", "--no-encoder", path(m_music / "long.flac"), path(m_music / "later.flac")},
                   CliProcess::Output::TerminalOutput);
    ASSERT_TRUE(run.waitForOutput(
        [](const std::string& out) { return std::regex_search(out, std::regex("long\\.flac: [0-9]+ KB copied")); }));
    run.sendSignal(SIGINT);
    const auto result = run.finish();
    EXPECT_EQ(result.exitCode, 130) << result.err;
    // The summary counts the rows as their lines end them: the first one either way.
    std::smatch counts;
    ASSERT_TRUE(std::regex_match(result.err, counts, std::regex("([01]) converted, ([12]) cancelled in 0:[0-9]{2}\n")))
        << result.err;
    auto rowsEnded = [&](const std::string& state) {
        std::size_t n = 0;
        for (std::size_t at = result.out.find(state + "\t"); at != std::string::npos;
             at = result.out.find(state + "\t", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(rowsEnded("done!"), std::stoul(counts[1].str())) << result.out;
    EXPECT_EQ(rowsEnded("cancel"), std::stoul(counts[2].str())) << result.out;
    EXPECT_EQ(rowsEnded("done!") + rowsEnded("cancel"), 2u) << result.out;
}

TEST_F(InterruptTest, DuringAnEncodeTheWorkerEndsAndNoHalfWrittenOutputRemains)
{
    CliProcess run({"-j", "1", "--encoder", "Lame Encoder", path(m_music / "long.flac"), path(m_music / "next.mp3")},
                   CliProcess::Output::Terminal);
    ASSERT_TRUE(run.waitForOutput([](const std::string& out) { return out.find("encoding") != std::string::npos; }));
    run.sendSignal(SIGINT);
    const auto result = run.finish();
    EXPECT_EQ(result.exitCode, 130) << result.out;
    // The decoded WAV is complete and stays; the MP3 the worker was writing does not.
    const std::string cancelled = tabbed({"cancel", path(m_music / "long.flac"), path(m_music / "long.wav")});
    EXPECT_NE(result.out.find(cancelled + "\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(tabbed({"cancel", path(m_music / "next.mp3")}) + "\r\n"), std::string::npos);
    EXPECT_TRUE(clitest::isCompleteWav(m_music / "long.wav"));
    EXPECT_FALSE(fs::exists(m_music / "long.mp3"));
    EXPECT_FALSE(fs::exists(m_music / "next.wav"));
}

// SIGTERM with --delete-wav: the same cleanup as closing the window, without a question; the WAV
// the batch wrote for the abandoned row goes too.
TEST_F(InterruptTest, DuringAnEncodeWithDeleteWavNothingOfTheRowRemains)
{
    CliProcess run({"-j", "1", "--encoder", "Lame Encoder", "--delete-wav", path(m_music / "long.flac"),
                    path(m_music / "next.mp3")},
                   CliProcess::Output::Terminal);
    ASSERT_TRUE(run.waitForOutput([](const std::string& out) { return out.find("encoding") != std::string::npos; }));
    run.sendSignal(SIGTERM);
    const auto result = run.finish();
    EXPECT_EQ(result.exitCode, 143) << result.out;
    EXPECT_NE(result.out.find(tabbed({"cancel", path(m_music / "long.flac")}) + "\r\n"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(m_music / "long.wav"));
    EXPECT_FALSE(fs::exists(m_music / "long.mp3"));
    EXPECT_FALSE(fs::exists(m_music / "next.wav"));
}

} // namespace

namespace {

// All seven plug-ins are offered, and each new one converts by its display name.
TEST_F(ConvertTest, EveryPluginIsListedAndConvertsByName)
{
    const auto listed = runCli({"--list-encoders"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(lines(listed.out),
              (std::vector<std::string>{"Lame Encoder", "APE Encoder", "FLAC Encoder", "Opus Encoder", "Vorbis Encoder",
                                        "ALAC Encoder", "AAC Encoder"}));

    clitest::makeFlac(m_music / "song.flac");
    struct Case {
        const char* encoder;
        const char* extension;
        const char* codec;
    };
    for (const Case& c : {Case{"FLAC Encoder", ".flac", "flac"}, Case{"Opus Encoder", ".opus", "opus"},
                          Case{"Vorbis Encoder", ".ogg", "vorbis"}, Case{"ALAC Encoder", ".m4a", "alac"},
                          Case{"AAC Encoder", ".m4a", "aac"}}) {
        SCOPED_TRACE(c.encoder);
        const auto result = runCli({"--encoder", c.encoder, "--output-folder", path(m_out), "--delete-wav",
                                    path(m_music / "song.flac")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const fs::path out = m_out / (std::string("song") + c.extension);
        EXPECT_EQ(lines(result.out),
                  std::vector<std::string>{tabbed({"done!", path(m_music / "song.flac"), path(out)})});
        EXPECT_EQ(clitest::audioCodecOf(out), c.codec);
        EXPECT_FALSE(fs::exists(m_out / "song.wav"));
        fs::remove(out); // the two M4A encoders name their files alike
    }
}

// Listing and using every encoder loads each plug-in but never the widget toolkit: a plug-in's
// options dialog is loaded only by Setup. The dynamic loader's own log is the witness.
TEST_F(ConvertTest, ListingAndEncodingLoadNoWidgetToolkit)
{
    clitest::makeFlac(m_music / "song.flac");
    struct Case {
        std::vector<std::string> args;
        const char* plugin; // a library the run must load, so the log is known to be read
    };
    const std::string source = path(m_music / "song.flac");
    const Case cases[] = {
        {{"--list-encoders"}, "libvesper.so"},
        {{"--encoder", "Lame Encoder", "--output-folder", path(m_out), source}, "libbrisklet.so"},
        {{"--encoder", "APE Encoder", "--output-folder", path(m_out), source}, "libpellimore.so"},
        {{"--encoder", "FLAC Encoder", "--output-folder", path(m_out), source}, "libflaxen.so"},
        {{"--encoder", "Opus Encoder", "--output-folder", path(m_out), source}, "libopaline.so"},
        {{"--encoder", "Vorbis Encoder", "--output-folder", path(m_out), source}, "libvesper.so"},
    };
    struct LoaderLog {
        LoaderLog() { ::setenv("LD_DEBUG", "files", 1); }
        ~LoaderLog() { ::unsetenv("LD_DEBUG"); }
    } loaderLog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.plugin);
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.err.find(c.plugin), std::string::npos);
        EXPECT_EQ(result.err.find("libQt6Widgets"), std::string::npos);
        EXPECT_EQ(result.err.find("libQt6Gui"), std::string::npos);
    }
}

// A WAV file of integer PCM with frames sample frames of a pattern; its data chunk declares
// declaredBytes (default: the bytes it holds).
void writeWav(const fs::path& file, std::uint32_t rate, std::uint16_t bits, std::uint16_t channels,
              std::uint32_t frames, std::optional<std::uint32_t> declaredBytes = {})
{
    const std::uint32_t blockAlign = channels * ((bits + 7u) / 8u);
    std::string samples(std::size_t(frames) * blockAlign, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>(i * 37 + i / 91);
    const std::uint32_t declared = declaredBytes.value_or(static_cast<std::uint32_t>(samples.size()));
    std::string h;
    auto le = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h += "RIFF";
    le(36 + declared, 4);
    h += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(channels, 2);
    le(rate, 4);
    le(rate * blockAlign, 4);
    le(blockAlign, 2);
    le(bits, 2);
    h += "data";
    le(declared, 4);
    std::ofstream(file, std::ios::binary) << h << samples;
}

// FFmpeg's libraries and TagLib (well over a hundred libraries with theirs) are loaded only by a
// run that needs them: to decode a source (the media filters) or to copy tags (the tag library).
TEST_F(ConvertTest, FfmpegAndTagLibAreLoadedOnlyWhenARunNeedsThem)
{
    clitest::makeFlac(m_music / "song.flac");
    const fs::path wav = m_music / "plain.wav";
    writeWav(wav, 44100, 16, 2, 44100);
    struct Case {
        std::vector<std::string> args;
        bool decodes;
        bool tags;
    };
    const std::string flac = path(m_music / "song.flac");
    const Case cases[] = {
        {{"--version"}, false, false},
        {{"--no-tags", "--delete-wav", "--encoder", "FLAC Encoder", "--output-folder", path(m_out), path(wav)},
         false,
         false},
        {{"--no-tags", "--encoder", "FLAC Encoder", "--output-folder", path(m_out / "a"), flac}, true, false},
        {{"--tags", "--encoder", "FLAC Encoder", "--output-folder", path(m_out / "b"), flac}, true, true},
    };
    struct LoaderLog {
        LoaderLog() { ::setenv("LD_DEBUG", "files", 1); }
        ~LoaderLog() { ::unsetenv("LD_DEBUG"); }
    } loaderLog;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.err.find("libwavory_com.so"), std::string::npos) << "the loader's log is read";
        EXPECT_EQ(result.err.find("file=libavformat") != std::string::npos, c.decodes || c.tags);
        EXPECT_EQ(result.err.find("file=libwavory_tags.so") != std::string::npos, c.tags);
        EXPECT_EQ(result.err.find("file=libtag.so") != std::string::npos, c.tags);
    }
}

// Headers no plug-in takes whole, beside one every plug-in takes; the WAV files are their own
// output's place, so each header reaches the plug-in as it is.
TEST_F(ConvertTest, EachPluginRefusesAHeaderItCannotEncodeWithTheLimitAndTheBatchGoesOn)
{
    fs::create_directories(m_music);
    writeWav(m_music / "r1.wav", 1, 16, 2, 3);
    writeWav(m_music / "r16.wav", 16, 16, 2, 48);
    writeWav(m_music / "r384k.wav", 384000, 16, 2, 19200);
    writeWav(m_music / "ch16.wav", 44100, 16, 16, 2205);
    writeWav(m_music / "b12.wav", 44100, 12, 2, 2205);
    writeWav(m_music / "good.wav", 44100, 16, 2, 22050);
    const std::vector<std::string> files{"r1", "r16", "r384k", "ch16", "b12", "good"};
    struct Case {
        const char* encoder;
        std::vector<std::string> reasons; // per file; empty: "done!"
    };
    const std::string widths = "8, 16, 24 or 32-bit samples; this file has 12-bit samples";
    const Case cases[] = {
        {"Opus Encoder",
         {"Opus takes 100 Hz to 768 kHz; this file is 1 Hz", "Opus takes 100 Hz to 768 kHz; this file is 16 Hz", "",
          "Opus takes 1 to 8 channels; this file has 16", "Opus takes " + widths, ""}},
        {"Vorbis Encoder",
         {"Vorbis takes 8 kHz to 200 kHz; this file is 1 Hz", "Vorbis takes 8 kHz to 200 kHz; this file is 16 Hz",
          "Vorbis takes 8 kHz to 200 kHz; this file is 384 kHz", "Vorbis takes 1 to 8 channels; this file has 16",
          "Vorbis takes " + widths, ""}},
        {"FLAC Encoder", {"", "", "", "FLAC takes 1 to 8 channels; this file has 16", "FLAC takes " + widths, ""}},
        {"Lame Encoder",
         {"MP3 takes 8 kHz to 2147483.647 kHz; this file is 1 Hz",
          "MP3 takes 8 kHz to 2147483.647 kHz; this file is 16 Hz", "", "", "", ""}},
        {"APE Encoder", {"", "", "", "", "APE takes " + widths, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        std::vector<std::string> args{"-j", "1", "--encoder", c.encoder};
        for (const std::string& file : files)
            args.push_back(path(m_music / (file + ".wav")));
        const auto result = runCli(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const auto out = lines(result.out);
        ASSERT_EQ(out.size(), files.size()) << result.out;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string source = path(m_music / (files[i] + ".wav"));
            if (c.reasons[i].empty())
                EXPECT_EQ(out[i].rfind("done!\t" + source + "\t", 0), 0u) << out[i];
            else
                EXPECT_EQ(out[i], tabbed({"failed", source, "reason: " + c.reasons[i]}));
        }
    }
}

// A WAV whose data chunk declares ten seconds but holds a third of one fails like any source that
// decodes short, keeping what decoded.
TEST_F(ConvertTest, AWavCutShortOfItsDataChunkFails)
{
    fs::create_directories(m_music);
    writeWav(m_music / "cut.wav", 44100, 16, 2, 14700, 44100 * 4 * 10);
    const auto result = runCli({"--no-encoder", "--output-folder", path(m_out), path(m_music / "cut.wav")});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"failed", path(m_music / "cut.wav"), path(m_out / "cut.wav"),
                                               "reason: only 0.3 of 10.0 s could be decoded; kept: cut.wav"})});
}

// A disk that fills up after the WAV file: each plug-in's row names the write error and the file,
// and keeps the WAV.
// A WAV source in its own output place is encoded as it is only when it is in the format asked for;
// otherwise a WAV of that format is made beside it, and the source stays as it was.
TEST_F(ConvertTest, AWavSourceInAnotherFormatThanAskedForIsDecodedFirst)
{
    fs::create_directories(m_music);
    const fs::path source = m_music / "w.wav";
    writeWav(source, 44100, 16, 2, 44100);
    const std::string before = clitest::fileBytes(source);
    const auto result = runCli({"-j", "1", "--encoder", "FLAC Encoder", "--sample-rate", "22050", path(source)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out), std::vector<std::string>{tabbed({"done!", path(source), path(m_music / "w (2).wav"),
                                                                   path(m_music / "w.flac")})});
    EXPECT_EQ(clitest::wavFormatOf(m_music / "w (2).wav"), (clitest::WavHeaderFormat{22050, 16, 2}));
    EXPECT_EQ(clitest::fileBytes(source), before);
}

// A whole WAV source in the format asked for is encoded as it is when its copy would only be
// deleted after the encode: the output holds the very samples, and no copy is written (an output
// disk too small for the copy still takes the encoded file).
TEST_F(ConvertTest, AWavSourceWhoseCopyWouldBeDeletedIsEncodedAsItIs)
{
    fs::create_directories(m_music);
    const fs::path source = m_music / "tone.wav";
    fs::copy_file(testenv::sharedMedia("-f lavfi -i sine=frequency=440:duration=4 -ac 2 -ar 44100 -sample_fmt s16",
                                       "wav"),
                  source);
    const std::string before = clitest::fileBytes(source);
    testenv::SmallDisk disk(before.size() / 2);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const auto result = runCli(
        {"-j", "1", "--encoder", "FLAC Encoder", "--delete-wav", "--output-folder", path(disk.path()), path(source)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>{tabbed({"done!", path(source), path(disk.path() / "tone.flac")})});
    EXPECT_TRUE(mp3check::decode(disk.path() / "tone.flac").samples == mp3check::decode(source).samples);
    EXPECT_EQ(clitest::fileBytes(source), before);
}

TEST_F(ConvertTest, ADiskFullAfterTheWavNamesTheWriteError)
{
    const fs::path source = m_music / "noise.flac";
    fs::create_directories(m_music);
    fs::copy_file(testenv::sharedMedia("-f lavfi -i anoisesrc=d=2:a=0.3 -ac 2 -ar 44100 -sample_fmt s16", "flac"),
                  source);
    // The WAV file (2 s of 16-bit stereo) fits, with 12 KB to spare: too little for any output.
    testenv::SmallDisk disk(44 + 2 * 44100 * 4 + 16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    for (const auto& [encoder, extension] :
         {std::pair{"Lame Encoder", ".mp3"}, std::pair{"APE Encoder", ".ape"}, std::pair{"FLAC Encoder", ".flac"},
          std::pair{"Opus Encoder", ".opus"}, std::pair{"Vorbis Encoder", ".ogg"}}) {
        SCOPED_TRACE(encoder);
        const auto result =
            runCli({"--encoder", encoder, "--output-folder", path(disk.path()), "--delete-wav", path(source)});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const fs::path output = disk.path() / (std::string("noise") + extension);
        EXPECT_EQ(lines(result.out), std::vector<std::string>{tabbed(
                                         {"failed", path(source), path(disk.path() / "noise.wav"),
                                          "reason: cannot write to " + path(output) + ": No space left on device"})});
        EXPECT_FALSE(fs::exists(output));
        fs::remove(disk.path() / "noise.wav");
    }
}

} // namespace

namespace {

// One line of a run's output, split into its tab-separated fields.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::set<fs::path> filesIn(const fs::path& folder)
{
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path());
    return files;
}

// Several engines at once: twelve sources of one name from twelve folders into one output folder.
class JobsTest : public ConvertTest {
protected:
    // music/dNN/song.flac (or .mp3), each a different length so every output can be told apart.
    std::map<std::string, double> makeCollidingSources(int count, double firstSeconds, double step)
    {
        std::map<std::string, double> seconds;
        for (int i = 0; i < count; ++i) {
            const double length = firstSeconds + step * i;
            const fs::path source = m_music / ("d" + std::to_string(10 + i)) / (i % 2 ? "song.mp3" : "song.flac");
            if (i % 2)
                clitest::makeMp3(source, length);
            else
                clitest::makeFlac(source, length);
            seconds[path(source)] = length;
        }
        return seconds;
    }
};

TEST_F(JobsTest, FourEnginesNeverWriteOverEachOtherAndEveryLineIsWhole)
{
    const std::map<std::string, double> sources = makeCollidingSources(12, 1.0, 0.25);
    const fs::path out = m_root / "new" / "out"; // made with its parents
    const auto result =
        runCli({"--jobs", "4", "--encoder", "Lame Encoder", "--delete-wav", "--output-folder", path(out), path(m_music)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::vector<std::string> rows = lines(result.out);
    ASSERT_EQ(rows.size(), sources.size()) << result.out;
    std::set<std::string> converted;
    std::set<fs::path> outputs;
    for (const std::string& row : rows) {
        const std::vector<std::string> fields = fieldsOf(row);
        ASSERT_EQ(fields.size(), 3u) << row;
        EXPECT_EQ(fields[0], "done!") << row;
        ASSERT_EQ(sources.count(fields[1]), 1u) << row;
        converted.insert(fields[1]);
        const fs::path mp3 = fields[2];
        EXPECT_EQ(mp3.parent_path(), out) << row;
        outputs.insert(mp3);
        // Each output is its own source's: the lengths tell them apart.
        EXPECT_EQ(clitest::audioCodecOf(mp3), "mp3") << row;
        EXPECT_NEAR(clitest::durationOf(mp3), sources.at(fields[1]), 0.1) << row;
    }
    EXPECT_EQ(converted.size(), sources.size());
    EXPECT_EQ(outputs.size(), sources.size());
    EXPECT_EQ(filesIn(out), outputs) << "no WAV file left, nothing unreported";
    EXPECT_TRUE(outputs.count(out / "song.mp3"));
    EXPECT_TRUE(outputs.count(out / "song (12).mp3"));
}

TEST_F(JobsTest, CtrlCStopsEveryEngineAndLeavesNoPartialOutput)
{
    const std::map<std::string, double> sources = makeCollidingSources(12, 40.0, 0.5);
    CliProcess run({"-j", "4", "--encoder", "Lame Encoder", "--delete-wav", "--output-folder", path(m_out),
                    path(m_music)},
                   CliProcess::Output::Terminal);
    // The live line names two files in progress at once.
    ASSERT_TRUE(run.waitForOutput([](const std::string& out) { return out.find(" | song.") != std::string::npos; }));
    run.sendSignal(SIGINT);
    const auto result = run.finish();
    EXPECT_EQ(result.exitCode, 130) << result.out;

    // Every row has one whole line; what remains in the folder is exactly what the lines report.
    std::set<std::string> ended;
    std::set<fs::path> reported;
    int cancelled = 0;
    for (std::string row : lines(result.out)) {
        // A row's line follows the erasure of the live line and ends with the terminal's "\r\n".
        if (const auto erased = row.rfind("\x1b[K"); erased != std::string::npos)
            row.erase(0, erased + 3);
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (row.rfind("done!\t", 0) != 0 && row.rfind("cancel\t", 0) != 0)
            continue; // the last live line
        const std::vector<std::string> fields = fieldsOf(row);
        ASSERT_EQ(sources.count(fields[1]), 1u) << row;
        EXPECT_TRUE(ended.insert(fields[1]).second) << "one line per row: " << row;
        cancelled += fields[0] == "cancel";
        for (std::size_t i = 2; i < fields.size(); ++i) {
            reported.insert(fields[i]);
            EXPECT_EQ(clitest::audioCodecOf(fields[i]), "mp3") << row;
        }
    }
    EXPECT_EQ(ended.size(), sources.size()) << result.out;
    EXPECT_GT(cancelled, 0) << "the signal came in the middle";
    EXPECT_EQ(filesIn(m_out), reported);
}

// The README's recipe for several machines, on this one: GNU parallel hands blocks of one list to
// several converters at once, all writing into one folder. Twelve sources named alike (and one of
// a name of its own in each folder) race for their names: each name is written once, by the
// converter whose line says so, and the others end "skip"; the same line run again converts
// nothing; without skip every source gets a name of its own.
TEST_F(JobsTest, GnuParallelSpreadsAListOverConvertersThatNeverWriteOneNameTwice)
{
    const std::map<std::string, double> alike = makeCollidingSources(12, 0.5, 0.25);
    std::set<std::string> own;
    std::string list;
    for (const auto& [source, seconds] : alike) {
        const fs::path unique =
            fs::path(source).parent_path() / (fs::path(source).parent_path().filename().string() + ".flac");
        clitest::makeFlac(unique, 0.3);
        own.insert(unique.string());
        list += source + "\n" + unique.string() + "\n";
    }
    const fs::path listFile = m_root / "list.txt";
    std::ofstream(listFile) << list;

    const auto recipe = [&](const std::string& existing) {
        const std::string program = (testenv::buildDir() / "bin" / "wavory-convert").string();
        const std::string command = "parallel --will-cite --pipe -N 3 -j 4 '" + program + "' --files-from - --existing "
                                    + existing + " --no-encoder -j 1 --output-folder '" + path(m_out) + "' < '"
                                    + path(listFile) + "' 2>/dev/null";
        clitest::CliResult result;
        FILE* run = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n; run && (n = fread(buffer, 1, sizeof buffer, run)) > 0;)
            result.out.append(buffer, n);
        const int status = run ? pclose(run) : -1;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    };

    auto result = recipe("skip");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    std::map<std::string, std::string> stateOf;
    std::map<fs::path, std::string> writer;
    for (const std::string& row : lines(result.out)) {
        const std::vector<std::string> fields = fieldsOf(row);
        ASSERT_GE(fields.size(), 2u) << row;
        EXPECT_TRUE(stateOf.emplace(fields[1], fields[0]).second) << "one line per source: " << row;
        if (fields[0] == "done!") {
            ASSERT_EQ(fields.size(), 3u) << row;
            EXPECT_TRUE(writer.emplace(fields[2], fields[1]).second) << "a name written twice: " << row;
        } else {
            EXPECT_EQ(fields[0], "skip") << row;
            EXPECT_EQ(fields.back(), "reason: already converted: " + path(m_out / "song.wav")) << row;
        }
    }
    EXPECT_EQ(stateOf.size(), alike.size() + own.size());
    for (const std::string& source : own)
        EXPECT_EQ(stateOf[source], "done!") << source;
    std::set<fs::path> expected{m_out / "song.wav"};
    for (const std::string& source : own)
        expected.insert(m_out / fs::path(source).filename().replace_extension(".wav"));
    EXPECT_EQ(filesIn(m_out), expected) << "nothing unreported, no staged file left";
    // The song's WAV is its writer's: the lengths tell the sources apart.
    ASSERT_EQ(writer.count(m_out / "song.wav"), 1u);
    EXPECT_NEAR(clitest::durationOf(m_out / "song.wav"), alike.at(writer.at(m_out / "song.wav")), 0.1);

    result = recipe("skip");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.find("done!"), std::string::npos) << result.out;
    EXPECT_EQ(filesIn(m_out), expected);

    fs::remove_all(m_out);
    result = recipe("number");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    std::set<fs::path> songs;
    for (const std::string& row : lines(result.out)) {
        const std::vector<std::string> fields = fieldsOf(row);
        ASSERT_EQ(fields.size(), 3u) << row;
        EXPECT_EQ(fields[0], "done!") << row;
        if (alike.count(fields[1])) {
            EXPECT_TRUE(songs.insert(fields[2]).second) << "a name written twice: " << row;
            EXPECT_NEAR(clitest::durationOf(fields[2]), alike.at(fields[1]), 0.1) << row;
        }
    }
    EXPECT_EQ(songs.size(), alike.size());
    EXPECT_EQ(filesIn(m_out).size(), alike.size() + own.size());
}

} // namespace
