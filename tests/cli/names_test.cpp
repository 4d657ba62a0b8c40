// wavory-convert naming its outputs from tags and meeting outputs that are there: real sources with
// tags made by the ffmpeg tool, real plug-ins, the files checked where the names lead.

#include "cli_process.h"
#include "media_fixture.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/statfs.h>

namespace fs = std::filesystem;

namespace {

using clitest::lines;
using clitest::runCli;

const std::string kPattern = "<albumartist>/<album>/<track> - <title>";

// Every file below folder, relative to it.
std::set<std::string> filesBelow(const fs::path& folder)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            found.insert(fs::relative(entry.path(), folder).string());
    }
    return found;
}

class NamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_registry = testenv::useFreshRegistry();
        clitest::registerAllComponents();
        m_root = testenv::makeTempDir("cli-names");
        m_music = m_root / "music";
        m_out = m_root / "out";
        fs::create_directories(m_out);
    }

    // A short FLAC file with these tags ("key=value", quoted for the shell).
    void makeTagged(const fs::path& path, const std::vector<std::string>& tags)
    {
        std::string recipe = "-f lavfi -i sine=frequency=330:duration=0.5 -ac 2";
        for (const std::string& tag : tags)
            recipe += " -metadata '" + tag + "'";
        fs::create_directories(path.parent_path());
        fs::copy_file(testenv::sharedMedia(recipe, "flac"), path, fs::copy_options::overwrite_existing);
    }

    // The two tracks of one album, the second with a title that holds a dot and a slash.
    void makeAlbum()
    {
        makeTagged(m_music / "one.flac",
                   {"album_artist=Ada Lark", "artist=Ada Lark", "album=North Roads", "title=First Light", "track=1/2"});
        makeTagged(m_music / "two.flac",
                   {"album_artist=Ada Lark", "album=North Roads", "title=Mr. Blue/Grey", "track=2/2"});
    }

    std::vector<std::string> run(std::vector<std::string> args)
    {
        std::vector<std::string> all{"-j", "1", "--output-folder", m_out.string()};
        all.insert(all.end(), args.begin(), args.end());
        const clitest::CliResult result = runCli(all);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return lines(result.out);
    }

    fs::path m_registry;
    fs::path m_root;
    fs::path m_music;
    fs::path m_out;
};

// Names from tags with skip: the first run converts everything under its tag names; running the same
// batch again after a new file arrived converts only that one and leaves the outputs as they were.
TEST_F(NamesTest, WithSkipASecondRunConvertsOnlyWhatIsNew)
{
    makeAlbum();
    const std::vector<std::string> options{"--encoder", "Lame Encoder", "--delete-wav", "--name-pattern",
                                           kPattern,    "--existing",   "skip"};
    std::vector<std::string> args = options;
    args.push_back(m_music.string());
    const fs::path album = m_out / "Ada Lark" / "North Roads";
    EXPECT_EQ(run(args),
              (std::vector<std::string>{
                  "done!\t" + (m_music / "one.flac").string() + "\t" + (album / "01 - First Light.mp3").string(),
                  "done!\t" + (m_music / "two.flac").string() + "\t" + (album / "02 - Mr. Blue_Grey.mp3").string(),
              }));
    EXPECT_EQ(clitest::audioCodecOf(album / "01 - First Light.mp3"), "mp3");
    const std::string firstBytes = clitest::fileBytes(album / "01 - First Light.mp3");

    makeTagged(m_music / "three.flac", {"album_artist=Ada Lark", "album=North Roads", "title=Late", "track=3"});
    const std::vector<std::string> second = run(args);
    EXPECT_EQ(second, (std::vector<std::string>{
                          "skip\t" + (m_music / "one.flac").string()
                              + "\treason: already converted: " + (album / "01 - First Light.mp3").string(),
                          "done!\t" + (m_music / "three.flac").string() + "\t" + (album / "03 - Late.mp3").string(),
                          "skip\t" + (m_music / "two.flac").string()
                              + "\treason: already converted: " + (album / "02 - Mr. Blue_Grey.mp3").string(),
                      }));
    EXPECT_EQ(clitest::fileBytes(album / "01 - First Light.mp3"), firstBytes);
    EXPECT_EQ(filesBelow(m_out), (std::set<std::string>{"Ada Lark/North Roads/01 - First Light.mp3",
                                                        "Ada Lark/North Roads/02 - Mr. Blue_Grey.mp3",
                                                        "Ada Lark/North Roads/03 - Late.mp3"}));

    // With numbers (the default) the same batch gives numbered copies, overwriting nothing.
    args = {"--encoder", "Lame Encoder", "--delete-wav", "--name-pattern",
            kPattern,    "--existing",   "number",       (m_music / "one.flac").string()};
    EXPECT_EQ(run(args), (std::vector<std::string>{"done!\t" + (m_music / "one.flac").string() + "\t"
                                                   + (album / "01 - First Light (2).mp3").string()}));
    EXPECT_EQ(clitest::fileBytes(album / "01 - First Light.mp3"), firstBytes);
}

// Without an encoder the WAV is the output, skipped or numbered the same way; without a pattern
// skip applies to the source's own name.
TEST_F(NamesTest, SkipAndNumberForWavOutputsWithAndWithoutAPattern)
{
    makeAlbum();
    const std::string one = (m_music / "one.flac").string();
    for (const std::string& pattern : {kPattern, std::string()}) {
        SCOPED_TRACE(pattern);
        fs::remove_all(m_out);
        const fs::path wav = pattern.empty() ? m_out / "one.wav" : m_out / "Ada Lark/North Roads/01 - First Light.wav";
        const fs::path numbered = wav.parent_path() / (wav.stem().string() + " (2).wav");
        EXPECT_EQ(run({"--no-encoder", "--name-pattern", pattern, one}),
                  (std::vector<std::string>{"done!\t" + one + "\t" + wav.string()}));
        EXPECT_EQ(run({"--no-encoder", "--name-pattern", pattern, "--existing", "skip", one}),
                  (std::vector<std::string>{"skip\t" + one + "\treason: already converted: " + wav.string()}));
        EXPECT_EQ(run({"--no-encoder", "--name-pattern", pattern, one}),
                  (std::vector<std::string>{"done!\t" + one + "\t" + numbered.string()}));
        EXPECT_EQ(clitest::audioCodecOf(wav), "pcm_s16le");
        EXPECT_EQ(clitest::audioCodecOf(numbered), "pcm_s16le");
    }
}

// Two sources whose tags give one name both keep their output: the second is numbered.
TEST_F(NamesTest, NamesStayUniqueInABatch)
{
    for (const char* name : {"a.flac", "b.flac"})
        makeTagged(m_music / name, {"artist=Same", "title=Same Song"});
    EXPECT_EQ(run({"--no-encoder", "--name-pattern", "<artist>/<title>", m_music.string()}),
              (std::vector<std::string>{
                  "done!\t" + (m_music / "a.flac").string() + "\t" + (m_out / "Same/Same Song.wav").string(),
                  "done!\t" + (m_music / "b.flac").string() + "\t" + (m_out / "Same/Same Song (2).wav").string(),
              }));
}

// With kept folders the pattern's folders go below the kept ones; beside the source, below the
// source's folder.
TEST_F(NamesTest, ThePatternAppliesBelowKeptFoldersAndBesideTheSource)
{
    makeTagged(m_music / "sub" / "b.flac", {"artist=Ada Lark", "title=Deep"});
    const std::string source = (m_music / "sub" / "b.flac").string();
    EXPECT_EQ(run({"--no-encoder", "--keep-folders", "--name-pattern", "<artist>/<title>", m_music.string()}),
              (std::vector<std::string>{"done!\t" + source + "\t" + (m_out / "sub/Ada Lark/Deep.wav").string()}));
    const clitest::CliResult beside =
        runCli({"--no-encoder", "--beside-source", "--name-pattern", "<artist>/<title>", source});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_EQ(lines(beside.out),
              (std::vector<std::string>{"done!\t" + source + "\t" + (m_music / "sub/Ada Lark/Deep.wav").string()}));
}

// Neither the pattern nor a tag can put a file outside the output folder; FAT-safe names on demand.
TEST_F(NamesTest, NoNameClimbsOutAndSafeNamesAreFitForFat)
{
    makeTagged(m_music / "evil.flac", {"artist=..", "title=../../escape"});
    makeTagged(m_music / "odd.flac", {"artist=AC:DC", "title=Why? \"Now\"."});
    const std::vector<std::string> out =
        run({"--no-encoder", "--name-pattern", "../<artist>/<title>", "--safe-names", m_music.string()});
    EXPECT_EQ(out,
              (std::vector<std::string>{
                  "done!\t" + (m_music / "evil.flac").string() + "\t" + (m_out / "__/__/.._.._escape.wav").string(),
                  "done!\t" + (m_music / "odd.flac").string() + "\t" + (m_out / "__/AC_DC/Why_ _Now_.wav").string(),
              }));
    std::set<std::string> besideOut;
    for (const auto& entry : fs::directory_iterator(m_root))
        besideOut.insert(entry.path().filename().string());
    EXPECT_EQ(besideOut, (std::set<std::string>{"music", "out"}));
    EXPECT_EQ(filesBelow(m_music), (std::set<std::string>{"evil.flac", "odd.flac"}));

    // Off (and on a file system that does not need them) the characters are kept.
    fs::remove_all(m_out);
    EXPECT_EQ(run({"--no-encoder", "--name-pattern", "<artist>/<title>", "--no-safe-names",
                   (m_music / "odd.flac").string()}),
              (std::vector<std::string>{"done!\t" + (m_music / "odd.flac").string() + "\t"
                                        + (m_out / "AC:DC/Why? \"Now\"..wav").string()}));
}

// Folders a pattern makes deeper than a path can reach: the file fails saying so, and no folder
// is left behind.
TEST_F(NamesTest, APatternTooDeepForAPathFailsAndMakesNoFolder)
{
    makeTagged(m_music / "long.flac", {"title=" + std::string(250, 't')});
    std::string pattern = "<title>";
    for (int i = 0; i < 20; ++i)
        pattern += "/<title>";
    const clitest::CliResult result = runCli(
        {"-j", "1", "--output-folder", m_out.string(), "--no-encoder", "--name-pattern", pattern, m_music.string()});
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> out = lines(result.out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("failed\t" + (m_music / "long.flac").string() + "\treason: ", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("File name too long"), std::string::npos) << out[0];
    EXPECT_TRUE(fs::is_empty(m_out));
}

// An output folder on a file system that may be a Windows one (here a FUSE mount, as ntfs-3g's and
// exfat-fuse's are) gets safe names by itself, with nothing asked for.
TEST_F(NamesTest, SafeNamesComeByThemselvesOnAFuseMount)
{
    const fs::path backing = m_root / "backing";
    const fs::path mounted = m_root / "mounted";
    fs::create_directories(backing);
    fs::create_directories(mounted);
    const std::string mount = "bindfs '" + backing.string() + "' '" + mounted.string() + "' 2>/dev/null";
    struct statfs info { };
    if (std::system(mount.c_str()) != 0 || ::statfs(mounted.c_str(), &info) != 0 || info.f_type != 0x65735546)
        GTEST_SKIP() << "no FUSE mount can be made here (bindfs, /dev/fuse)";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mounted};

    makeTagged(m_music / "odd.flac", {"artist=AC:DC", "title=Why?"});
    const std::string source = (m_music / "odd.flac").string();
    const clitest::CliResult result = runCli(
        {"--no-encoder", "--output-folder", (mounted / "new").string(), "--name-pattern", "<artist>/<title>", source});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              (std::vector<std::string>{"done!\t" + source + "\t" + (mounted / "new/AC_DC/Why_.wav").string()}));
    EXPECT_TRUE(fs::exists(backing / "new/AC_DC/Why_.wav"));
}

} // namespace
