// wavory-convert on album images with sheets: a sheet given, or found in a folder given, converts
// as its tracks, each TSV line naming the sheet and the track ("/music/album.cue#2").

#include "cli_process.h"
#include "cue/album_fixture.h"
#include "media_fixture.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using clitest::tabbed;

class CueConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::useFreshRegistry();
        clitest::registerAllComponents();
        m_root = testenv::makeTempDir("cli-cue");
        m_album = cuetest::makeAlbum(16, {90, 75}, 9);
        fs::create_directories(m_root / "music" / "disc");
        cuetest::writeImage(m_root / "music" / "disc", "album", m_album, "ape");
        cuetest::writeText(m_root / "music" / "disc" / "album.cue", cuetest::sheetText(m_album, "album.wav", 5));
        fs::create_directories(m_root / "out");
    }

    fs::path m_root;
    cuetest::Album m_album;
};

} // namespace

TEST_F(CueConvertTest, ASheetOrItsFolderConvertsAsItsTracks)
{
    const fs::path disc = m_root / "music" / "disc";
    const fs::path sheet = disc / "album.cue";
    const fs::path out = m_root / "out";
    struct Case {
        const char* name;
        fs::path given;
        const char* subfolder;
    };
    // The folder holds the image too: it is not converted as a whole beside its tracks.
    for (const Case& c : {Case{"sheet", sheet, "a"}, Case{"folder", m_root / "music", "b"}}) {
        SCOPED_TRACE(c.name);
        const fs::path into = out / c.subfolder;
        fs::create_directories(into);
        const auto result = clitest::runCli({"-j", "1", "--encoder", "FLAC Encoder", "--delete-wav", "--output-folder",
                                             into.string(), c.given.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(clitest::lines(result.out),
                  (std::vector<std::string>{
                      tabbed({"done!", sheet.string() + "#1", (into / "01 - Song 1.flac").string()}),
                      tabbed({"done!", sheet.string() + "#2", (into / "02 - Song 2.flac").string()}),
                  }));
        EXPECT_TRUE(cuetest::decodedPcm(into / "01 - Song 1.flac", 16) == m_album.tracks[0]);
        EXPECT_TRUE(cuetest::decodedPcm(into / "02 - Song 2.flac", 16) == m_album.tracks[1]);
    }
}

TEST_F(CueConvertTest, ATrackThatCannotBeCutFailsAndTheRunSaysSo)
{
    const fs::path sheet = m_root / "music" / "late.cue";
    cuetest::writeText(sheet, "FILE \"disc/album.ape\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n  TRACK 03 AUDIO\n    INDEX 01 09:00:00\n");
    const auto result = clitest::runCli({"-j", "1", "--output-folder", (m_root / "out").string(), sheet.string()});
    EXPECT_NE(result.exitCode, 0);
    const std::vector<std::string> lines = clitest::lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], tabbed({"done!", sheet.string() + "#1", (m_root / "out" / "01.wav").string()}));
    // The sheet has track 2 run into the time past the end, where track 3 starts.
    EXPECT_TRUE(lines[1].starts_with(tabbed({"failed", sheet.string() + "#2", ""}))) << lines[1];
    EXPECT_NE(lines[1].find("the track ends at 09:00:00, past the end of"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with(tabbed({"failed", sheet.string() + "#3", ""}))) << lines[2];
    EXPECT_NE(lines[2].find("the track starts at 09:00:00, past the end of"), std::string::npos) << lines[2];
    const cuetest::Bytes image = m_album.image();
    EXPECT_TRUE(cuetest::wavData(m_root / "out" / "01.wav")
                == cuetest::Bytes(image.begin(), image.begin() + 75 * 588 * 4));
}

// What an image's tags say of it as one track (its title, its ISRC) is no track's: a track the
// sheet gives no title has none, in its tags and in its name.
TEST_F(CueConvertTest, ATrackTakesNoneOfTheImagesOwnTrackFields)
{
    const fs::path music = m_root / "music" / "tagged";
    fs::create_directories(music);
    const fs::path image = cuetest::writeImage(music, "album", m_album, "flac");
    ASSERT_EQ(std::system(("metaflac --set-tag=TITLE='Whole Album' --set-tag=ISRC=XX0000000001 "
                           "--set-tag=GENRE=Rock "
                           + testenv::shellQuote(image.string()))
                              .c_str()),
              0);
    const fs::path sheet = music / "album.cue";
    cuetest::writeText(sheet, "TITLE \"The Album\"\nFILE \"album.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n    TITLE \"Song 1\"\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    INDEX 01 00:01:15\n");
    const fs::path out = m_root / "out";
    const auto result = clitest::runCli({"-j", "1", "--encoder", "FLAC Encoder", "--delete-wav", "--name-pattern",
                                         "<track> <title>", "--output-folder", out.string(), sheet.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_EQ(clitest::tagOf(out / "01 Song 1.flac", "title"), "Song 1");
    const fs::path second = out / "02 02.flac";
    ASSERT_TRUE(fs::exists(second)) << result.out;
    EXPECT_EQ(clitest::tagOf(second, "title"), "");
    EXPECT_EQ(clitest::tagOf(second, "isrc"), "");
    // What the image says of the whole album still fills in.
    EXPECT_EQ(clitest::tagOf(second, "genre"), "Rock");
    EXPECT_EQ(clitest::tagOf(second, "album"), "The Album");
}
