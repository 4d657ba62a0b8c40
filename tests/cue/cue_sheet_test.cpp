// Sheets as they are found: what each track is cut from, where, with which fields, and why a
// track or a sheet cannot be converted.

#include "cue/album_fixture.h"
#include "cue/cue_sheet.h"
#include "platform/base/utf.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// One byte of content is enough, because the tests that use this check names, spans, fields and
// failures but decode no audio. The stream is a temporary, so the file is closed and on disk when
// the function returns.
void touch(const fs::path& file) { std::ofstream(file, std::ios::binary) << "x"; }

// The conversion result is dereferenced without a check, here and in narrow, so both take only
// text that converts.
std::u16string wide(const fs::path& path) { return *base::toUtf16(path.string()); }

std::string narrow(const std::u16string& text) { return *base::toUtf8(text); }

// text (UTF-8) in UTF-16 with its byte-order mark.
std::string utf16(const std::string& text, bool littleEndian)
{
    // The mark is U+FEFF in the byte order of the text that follows: FF FE when the low byte comes
    // first, FE FF when the high byte does.
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    const std::u16string units = *base::toUtf16(text);
    for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // The braces build a two-character string, so zero bytes are kept. The letter F (0x46)
        // becomes 46 00 in little-endian order and 00 46 in big-endian; appended as a C string, it
        // would end at the zero.
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// A map makes the comparison independent of the order in which the parser emits fields. If a key
// occurs twice, the later value wins.
std::map<std::string, std::string> fieldsOf(const cue::CueTrack& track)
{
    std::map<std::string, std::string> fields;
    for (const tags::SourceField& field : track.fields)
        fields[field.key] = field.value;
    return fields;
}

// Each test runs in a fresh fixture object. parse hands its directory to the parser as the folder
// in which the FILE names are looked up, so a test must create its files before it parses.
class CueSheetTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testenv::makeTempDir("cue_sheet"); }
    cue::CueSheet parse(const std::string& text) { return cue::ParseCueSheet(text, wide(dir)); }
    fs::path dir;
};

// Track 2 has an INDEX 00 at 00:02:10, two seconds before its INDEX 01. Track 1 must run on
// through that gap and not stop at frame 160.
TEST_F(CueSheetTest, SpansRunFromIndexOneToTheNextAndPregapsBelongToTheTrackBefore)
{
    touch(dir / "album.flac");
    const cue::CueSheet sheet = parse("FILE \"album.flac\" WAVE\n"
                                      "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 00 00:02:10\n    INDEX 01 00:04:00\n"
                                      "  TRACK 03 AUDIO\n    INDEX 01 01:00:74\n");
    ASSERT_TRUE(sheet.failure.empty()) << sheet.failure;
    // This has to end the test when it fails, since the loop below indexes three tracks.
    ASSERT_EQ(sheet.tracks.size(), 3u);
    struct Expected {
        std::int64_t start, end;
    };
    // Sheet times are minutes:seconds:frames with 75 frames to the second. 00:04:00 is 4 * 75 =
    // 300 and 01:00:74 is 60 * 75 + 74 = 4574. The last track has no later INDEX 01 to end it, so
    // it carries the open-ended marker.
    const Expected expected[] = {{0, 4 * 75}, {4 * 75, 60 * 75 + 74}, {60 * 75 + 74, DecodeSpan::kToTheEnd}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const cue::CueTrack& track = sheet.tracks[i];
        EXPECT_EQ(track.number, static_cast<int>(i + 1));
        // The sheet gives a bare name; the track must carry it joined to the sheet's folder.
        // Comparing as paths leaves differences such as doubled separators out of it.
        EXPECT_EQ(fs::path(narrow(track.image)), dir / "album.flac");
        EXPECT_EQ(track.span.start, expected[i].start);
        EXPECT_EQ(track.span.end, expected[i].end);
        EXPECT_EQ(track.span.unitsPerSecond, 75);
        EXPECT_TRUE(track.failure.empty()) << track.failure;
    }
}

TEST_F(CueSheetTest, SeveralFilesEachEndTheirLastTrackAtTheirEnd)
{
    touch(dir / "one.wav");
    touch(dir / "two.wav");
    const cue::CueSheet sheet = parse("FILE \"one.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n"
                                      "FILE \"two.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 04 AUDIO\n    INDEX 01 00:05:00\n");
    ASSERT_EQ(sheet.tracks.size(), 4u);
    EXPECT_EQ(sheet.tracks[0].span.end, 10 * 75);
    EXPECT_EQ(sheet.tracks[1].span.start, 10 * 75);
    // The next INDEX 01 in the sheet is 00:00:00, but it counts from the start of two.wav. Taken
    // as the end of track 2 it would give a span from 750 to 0, so a change of FILE must leave the
    // track open-ended.
    EXPECT_EQ(sheet.tracks[1].span.end, DecodeSpan::kToTheEnd);
    EXPECT_EQ(fs::path(narrow(sheet.tracks[1].image)), dir / "one.wav");
    EXPECT_EQ(sheet.tracks[2].span.start, 0);
    EXPECT_EQ(sheet.tracks[2].span.end, 5 * 75);
    EXPECT_EQ(fs::path(narrow(sheet.tracks[3].image)), dir / "two.wav");
    EXPECT_EQ(sheet.tracks[3].span.end, DecodeSpan::kToTheEnd);
}

// What lies before the first INDEX 01 of a file (a hidden track before track 1, a pregap written at
// the start of the next file) has no track before it there: it starts the file's first track, so
// the tracks joined give every file whole.
TEST_F(CueSheetTest, AFilesFirstTrackStartsWithTheFile)
{
    touch(dir / "one.wav");
    touch(dir / "two.wav");
    const cue::CueSheet sheet =
        parse("FILE \"one.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n"
              "FILE \"two.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:30\n"
              "  TRACK 04 AUDIO\n    INDEX 01 00:05:00\n");
    ASSERT_EQ(sheet.tracks.size(), 4u);
    // Tracks 1 and 3 have their INDEX 01 at frames 150 and 105 (1 * 75 + 30), yet both must start
    // at 0. Tracks 2 and 4 are not first in their files and keep their own INDEX 01, at 750 and
    // 375.
    const std::int64_t starts[] = {0, 10 * 75, 0, 5 * 75};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheet.tracks[i].span.start, starts[i]);
        EXPECT_TRUE(sheet.tracks[i].failure.empty()) << sheet.tracks[i].failure;
    }
}

TEST_F(CueSheetTest, FieldsComeFromTheTrackElseTheDisc)
{
    touch(dir / "a.ape");
    // Commands before the first TRACK describe the disc, and those after a TRACK line describe
    // that track. Track 1 overrides performer and songwriter, while track 2 gives only a title and
    // must fall back.
    const cue::CueSheet sheet = parse("REM GENRE \"Jazz\"\nREM DATE 1999\nPERFORMER \"Disc Band\"\n"
                                      "SONGWRITER \"Disc Writer\"\nTITLE \"The Album\"\n"
                                      "FILE \"a.ape\" WAVE\n"
                                      "  TRACK 01 AUDIO\n    TITLE \"First\"\n    PERFORMER \"Guest\"\n"
                                      "    SONGWRITER \"Own Writer\"\n    ISRC GBAYE0000001\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    INDEX 01 00:01:00\n");
    ASSERT_EQ(sheet.tracks.size(), 2u);
    // Whole maps are compared, so an unexpected extra field fails as surely as a missing one. The
    // disc's TITLE becomes ALBUM and its PERFORMER stays ALBUMARTIST even where the track names
    // its own performer.
    const std::map<std::string, std::string> first{{"TITLE", "First"},       {"ARTIST", "Guest"},
                                                   {"ALBUM", "The Album"},   {"ALBUMARTIST", "Disc Band"},
                                                   {"TRACKNUMBER", "1"},     {"TRACKTOTAL", "2"},
                                                   {"DATE", "1999"},         {"GENRE", "Jazz"},
                                                   {"ISRC", "GBAYE0000001"}, {"COMPOSER", "Own Writer"}};
    EXPECT_EQ(fieldsOf(sheet.tracks[0]), first);
    // ARTIST and COMPOSER now come from the disc. There is no ISRC, because the code given for
    // track 1 must not carry over to the next.
    const std::map<std::string, std::string> second{{"TITLE", "Second"},        {"ARTIST", "Disc Band"},
                                                    {"ALBUM", "The Album"},     {"ALBUMARTIST", "Disc Band"},
                                                    {"TRACKNUMBER", "2"},       {"TRACKTOTAL", "2"},
                                                    {"DATE", "1999"},           {"GENRE", "Jazz"},
                                                    {"COMPOSER", "Disc Writer"}};
    EXPECT_EQ(fieldsOf(sheet.tracks[1]), second);
    EXPECT_EQ(sheet.tracks[0].title, "First");
}

// Windows programs write sheets in their code page: its quotes and dashes (0x80-0x9F, control
// characters in Latin-1) are read as what they are, never put into names and tags as controls.
TEST_F(CueSheetTest, TextIsUtf8WithOrWithoutMarkElseWindows1252)
{
    // The name on disk is the same UTF-8 for every case. A sheet decoded wrongly would look for
    // another name, so the check for an empty failure tests the FILE line just as the title check
    // tests the TITLE line.
    touch(dir / "caf\xc3\xa9.flac");
    struct Case {
        const char* name;
        std::string bytes;
        std::string title = "Caf\xc3\xa9";
    };
    const std::string body = "FILE \"caf\xc3\xa9.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Caf\xc3\xa9\"\n"
                             "    INDEX 01 00:00:00\n";
    // In the windows-1252 case 0x92, 0x93, 0x80, 0x94 and 0x96 become an apostrophe, an opening
    // quote, the euro sign, a closing quote and a dash. 0x81 has no character there and is
    // expected as U+0081 (C2 81). The crlf case also ends without a line break, so the last INDEX
    // must count without one.
    const Case cases[] = {
        {"utf-8", body},
        {"utf-8 with mark", "\xEF\xBB\xBF" + body},
        {"latin-1", "FILE \"caf\xe9.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Caf\xe9\"\n    INDEX 01 00:00:00\n"},
        {"windows-1252",
         "FILE \"caf\xe9.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Don\x92t \x93\x80\x94 \x96 \x81\"\n    INDEX 01 "
         "00:00:00\n",
         "Don\xe2\x80\x99t \xe2\x80\x9c\xe2\x82\xac\xe2\x80\x9d \xe2\x80\x93 \xc2\x81"},
        {"utf-16le", utf16(body, true)},
        {"utf-16be", utf16(body, false)},
        {"crlf", "FILE \"caf\xc3\xa9.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"Caf\xc3\xa9\"\r\n"
                 "    INDEX 01 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cue::CueSheet sheet = parse(c.bytes);
        ASSERT_EQ(sheet.tracks.size(), 1u) << sheet.failure;
        EXPECT_EQ(sheet.tracks[0].title, c.title);
        EXPECT_TRUE(sheet.tracks[0].failure.empty()) << sheet.tracks[0].failure;
    }
}

TEST_F(CueSheetTest, MissingFilesAreMatchedByBaseNameElseTheTrackFails)
{
    touch(dir / "album.ape");
    touch(dir / "album.cue");
    touch(dir / "Other.wav");
    touch(dir / "other.flac");
    // album.wav does not exist, but two files share its base name; album.cue, though it matches,
    // must not be taken as the image. OTHER.WAV differs from a file on disk only in letter case.
    const cue::CueSheet sheet = parse("FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "FILE \"OTHER.WAV\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                      "FILE \"gone.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n");
    ASSERT_EQ(sheet.tracks.size(), 3u);
    EXPECT_EQ(fs::path(narrow(sheet.tracks[0].image)), dir / "album.ape");
    EXPECT_TRUE(sheet.tracks[0].failure.empty()) << sheet.tracks[0].failure;
    // The same name in other letter case comes before another file of the same base name.
    EXPECT_EQ(fs::path(narrow(sheet.tracks[1].image)), dir / "Other.wav");
    EXPECT_NE(sheet.tracks[2].failure.find("gone.wav"), std::string::npos) << sheet.tracks[2].failure;
    EXPECT_NE(sheet.tracks[2].failure.find("missing"), std::string::npos) << sheet.tracks[2].failure;
}

TEST_F(CueSheetTest, TimesGoingBackwardsFailThatTrackOnly)
{
    touch(dir / "a.flac");
    const cue::CueSheet sheet = parse("FILE \"a.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 01 00:30:00\n"
                                      "  TRACK 03 AUDIO\n    INDEX 01 00:20:00\n");
    ASSERT_EQ(sheet.tracks.size(), 3u);
    EXPECT_TRUE(sheet.tracks[0].failure.empty());
    // Track 2 would run from frame 2250 to 1500, so it is the one that cannot be cut. Track 3
    // starts at 1500 and is open-ended, and track 1 ends at 2250, so both stay usable.
    EXPECT_EQ(sheet.tracks[1].failure, "the times go backwards: track 2 starts at 00:30:00, track 3 at 00:20:00");
    EXPECT_TRUE(sheet.tracks[2].failure.empty());
}

TEST_F(CueSheetTest, WhatIsNoSheetFailsAsAWhole)
{
    // The RIFF case passes its length, 16, because a plain C string would stop at the first zero
    // byte. The last two cases look like sheets but yield no track: a FILE with nothing under it,
    // and a TRACK without a FILE whose time is not a number.
    const std::string cases[] = {"", "just some words\n", std::string("RIFF\0\0\0\0WAVEfmt ", 16),
                                 "FILE \"a.wav\" WAVE\n", "TRACK 01 AUDIO\n  INDEX 01 xx:yy:zz\n"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const cue::CueSheet sheet = parse(text);
        EXPECT_TRUE(sheet.tracks.empty());
        EXPECT_TRUE(sheet.failure.starts_with("not a CUE sheet")) << sheet.failure;
    }
    // A sheet that cannot be read is reported in the same failure field, with the file's name, so
    // callers have one place to look.
    const cue::CueSheet missing = cue::ReadCueSheet(wide(dir / "none.cue"));
    EXPECT_TRUE(missing.tracks.empty());
    EXPECT_NE(missing.failure.find("none.cue"), std::string::npos) << missing.failure;
}

} // namespace

namespace {

// The album is 150 + 75 frames, which is 3 seconds, with the second track starting at 2.
TEST_F(CueSheetTest, TrackLengthsComeFromTheSpanOrTheImageEnd)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {150, 75});
    for (const char* kind : {"wav", "flac", "ape"}) {
        SCOPED_TRACE(kind);
        const fs::path image = cuetest::writeImage(dir, std::string("len-") + kind, album, kind);
        const double seconds = cue::ImageSeconds(wide(image));
        EXPECT_NEAR(seconds, 3.0, 0.001);
        // The FILE name is taken from the path writeImage returned, so the sheet matches whatever
        // name that function chose.
        const cue::CueSheet sheet = parse(cuetest::sheetText(album, image.filename().string()));
        ASSERT_EQ(sheet.tracks.size(), 2u);
        // Track 1 has both ends, so its length is 150 / 75 and needs nothing from the image. Track
        // 2 is open-ended: its length is the image's seconds less its start, and so carries the
        // image's tolerance.
        EXPECT_DOUBLE_EQ(cue::TrackSeconds(sheet.tracks[0], seconds), 2.0);
        EXPECT_NEAR(cue::TrackSeconds(sheet.tracks[1], seconds), 1.0, 0.001);
        // -1 stands for an unknown length. It must pass through for an open-ended track;
        // subtracting the start from it would give -3.
        EXPECT_EQ(cue::TrackSeconds(sheet.tracks[1], -1), -1);
    }
    EXPECT_EQ(cue::ImageSeconds(wide(dir / "none.flac")), -1);
}

} // namespace
