// Album images with sheets through whole batches in the window: a sheet, or an image holding one,
// becomes a row per track; each track's samples are exactly its part of the image; the sheet's
// fields tag the outputs and name them; a track that cannot be cut fails with its reason.

#include "cue/album_fixture.h"
#include "e2e/batch_harness.h"
#include "engine/adding/sheet_rows.h"
#include "settings/app_settings.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

// The tests read rows relative to the index addNamed gives, and convertAll runs a batch to its end
// before they look at states, reasons or output files.
class CueBatchTest : public BatchTest {
protected:
    fs::path dir() const { return m_dir.toStdString(); }

    // The named paths join the list as wavory's command line adds them; gives the first new row.
    int addNamed(const fs::path& file)
    {
        // Taken before the adding, as the new rows go to the end of the list. The tests take
        // rowCount() - first as the number of rows a path became, so the rows must be there when
        // addNamedPaths returns.
        const int first = rowCount();
        frame->addNamedPaths({QString::fromStdString(file.string())});
        return first;
    }
    void convertAll()
    {
        command(ID_BEGIN_CONVERT);
        // A failed ASSERT leaves just this helper: the calling test goes on, and its own checks of
        // the rows then fail too.
        ASSERT_TRUE(waitForBatchEnd());
    }
    QString name(int row) const { return frame->m_wndView.m_list.GetItemText(row, ColumnFilename); }
    QString reason(int row) const { return frame->RowReason(row); }
};

// The values of key as UTF-8, joined by a space if there are several; empty both for a file TagLib
// cannot open and for a key the file lacks, so a test comparing with a non-empty value fails in
// either case.
std::string propertyOf(const fs::path& file, const char* key)
{
    TagLib::FileRef ref(file.c_str());
    if (ref.isNull())
        return {};
    return ref.file()->properties()[key].toString().to8Bit(true);
}

} // namespace

TEST_F(CueBatchTest, EachTrackOfEachImageIsExactlyItsPart)
{
    struct Case {
        const char* kind;
        int bits;
        // In CD frames, 75 to the second; it goes to the sheet's text but not to the album's
        // samples.
        int pregap;
    };
    for (const Case& c : {Case{"wav", 16, 0}, Case{"flac", 16, 30}, Case{"ape", 16, 0}, Case{"wav", 24, 12},
                          Case{"flac", 24, 0}, Case{"ape", 24, 30}}) {
        // For example "flac16-30". Each case has its own folder because all of them make an
        // "album" image and outputs such as "01 - Song 1.wav", which would otherwise meet under
        // the same names.
        const std::string tag = std::string(c.kind) + std::to_string(c.bits) + "-" + std::to_string(c.pregap);
        SCOPED_TRACE(tag);
        const fs::path folder = dir() / tag;
        fs::create_directories(folder);
        // Track lengths in CD frames, none a whole number of seconds: the second track begins 157
        // frames in (2 s and 7 frames), the third at 157 + 105 = 262 (3 s and 37 frames). A cut
        // rounded to seconds would not match.
        const cuetest::Album album = cuetest::makeAlbum(c.bits, {157, 105, 80}, c.bits);
        const fs::path image = cuetest::writeImage(folder, "album", album, c.kind);
        // The sheet names a WAV image, as sheets made at ripping time do: found by its base name.
        cuetest::writeText(folder / "album.cue", cuetest::sheetText(album, "album.wav", c.pregap));
        useSettings({});
        // Nothing here clears the list between cases, so the rows are counted from first and not
        // from 0.
        const int first = addNamed(folder / "album.cue");
        ASSERT_EQ(rowCount() - first, 3);
        EXPECT_EQ(name(first + 1), "album.cue 02 - Song 2");
        convertAll();
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(state(first + t), "done!") << reason(first + t).toStdString();
            const fs::path output =
                folder / ("0" + std::to_string(t + 1) + " - Song " + std::to_string(t + 1) + ".wav");
            ASSERT_TRUE(fs::exists(output));
            // The album was made without knowledge of the pregap, so a sheet with one must give
            // the same bytes per track as a sheet without. At 24 bits the comparison also shows
            // that no depth is lost.
            EXPECT_TRUE(cuetest::wavData(output) == album.tracks[t]);
        }
        // With a WAV image album.wav is the source itself. For the other kinds a file of that name
        // would be a decode of the whole image left behind.
        if (std::string(c.kind) != "wav") {
            EXPECT_FALSE(fs::exists(folder / "album.wav"));
        }
    }
}

TEST_F(CueBatchTest, SeveralFilesIntoFlacTaggedAndNamedByTheSheet)
{
    // 90 frames are 1 s and 15 frames, which is why the sheet below starts track 2 at 00:01:15.
    const cuetest::Album one = cuetest::makeAlbum(16, {90, 60}, 3);
    const cuetest::Album two = cuetest::makeAlbum(16, {75}, 4);
    cuetest::writeImage(dir(), "one", one, "flac");
    cuetest::writeImage(dir(), "two", two, "wav");
    // Times start again at 00:00:00 with each FILE while the track numbers run on, so track 2 ends
    // where one.flac ends, not where track 3 starts. Track 2 has a PERFORMER of its own, and the
    // slash in the first title cannot stand in a file name.
    cuetest::writeText(dir() / "album.cue",
                       "REM GENRE Rock\nREM DATE 2001\nPERFORMER \"The Band\"\nTITLE \"Two Sides\"\n"
                       "FILE \"one.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Side A/1\"\n    INDEX 01 00:00:00\n"
                       "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    PERFORMER \"Guest\"\n    INDEX 01 00:01:15\n"
                       "FILE \"two.wav\" WAVE\n  TRACK 03 AUDIO\n    TITLE \"Third\"\n    INDEX 01 00:00:00\n");
    useSettings({.folderOpt = 1, .folder = path("out"), .encoder = kFlac, .deleteWav = 1});
    fs::create_directories(dir() / "out");
    const int first = addNamed(dir() / "album.cue");
    ASSERT_EQ(rowCount() - first, 3);
    convertAll();
    struct Expected {
        const char* file;
        // Points into one and two above, which must outlive the table.
        const cuetest::Bytes* pcm;
        const char* artist;
        const char* number;
    };
    const Expected expected[] = {{"01 - Side A_1.flac", &one.tracks[0], "The Band", "1"},
                                 {"02 - Second.flac", &one.tracks[1], "Guest", "2"},
                                 {"03 - Third.flac", &two.tracks[0], "The Band", "3"}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(state(first + t), "done!") << reason(first + t).toStdString();
        const fs::path output = dir() / "out" / expected[t].file;
        ASSERT_TRUE(fs::exists(output));
        // FLAC is lossless, so the decoded output can be compared with the track byte for byte.
        EXPECT_TRUE(cuetest::decodedPcm(output, 16) == *expected[t].pcm);
        // A track's own PERFORMER wins ("Guest"); the others take the sheet's. ALBUMARTIST stays
        // the sheet's for all three.
        EXPECT_EQ(propertyOf(output, "ARTIST"), expected[t].artist);
        EXPECT_EQ(propertyOf(output, "ALBUM"), "Two Sides");
        EXPECT_EQ(propertyOf(output, "ALBUMARTIST"), "The Band");
        // The first character alone, so that "1" and a form with the total such as "1/3" both
        // pass; this holds for track numbers below 10.
        EXPECT_EQ(propertyOf(output, "TRACKNUMBER").substr(0, 1), expected[t].number);
        EXPECT_EQ(propertyOf(output, "GENRE"), "Rock");
        EXPECT_EQ(propertyOf(output, "DATE"), "2001");
    }
    // The slash becomes "_" in the file name, but the tag keeps the title as the sheet has it.
    EXPECT_EQ(propertyOf(dir() / "out" / "01 - Side A_1.flac", "TITLE"), "Side A/1");
}

TEST_F(CueBatchTest, AnImageHoldingItsSheetIsSplitWhenAdded)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {80, 70}, 5);
    // A pregap: the second track's INDEX 01 is 10 frames after its INDEX 00.
    const std::string sheet = cuetest::sheetText(album, "whatever.wav", 10);
    cuetest::writeText(dir() / "sheet.txt", sheet);
    // A FLAC image with a CUESHEET comment, one with a CUESHEET block, and an APE image with a
    // Cuesheet item.
    const fs::path flac = cuetest::writeImage(dir(), "flac-image", album, "flac");
    const fs::path commented = dir() / "commented.flac";
    // The sheet goes through the shell as one quoted argument with its line breaks, so neither it
    // nor the paths may hold a single quote. "-c copy" keeps the audio stream as it is and adds
    // just the comment.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i '" + flac.string() + "' -c copy -metadata CUESHEET='" + sheet
                           + "' '" + commented.string() + "'")
                              .c_str()),
              0);
    const fs::path block = dir() / "block.flac";
    // metaflac changes the file it is given, and the image without a sheet is still needed below,
    // so it works on a copy.
    fs::copy_file(flac, block);
    ASSERT_EQ(std::system(
                  ("metaflac --import-cuesheet-from='" + (dir() / "sheet.txt").string() + "' '" + block.string() + "'")
                      .c_str()),
              0);
    const fs::path ape = cuetest::writeImage(dir(), "ape-image", album, "ape");
    {
        // The scope closes the file before the image is added to the list. APETag(true) creates
        // the tag if the image has none.
        TagLib::APE::File file(ape.c_str());
        file.APETag(true)->addValue("Cuesheet", TagLib::String(sheet, TagLib::String::UTF8));
        ASSERT_TRUE(file.save());
    }
    useSettings({});
    for (const fs::path& image : {commented, block, ape}) {
        SCOPED_TRACE(image.string());
        const int first = addNamed(image);
        ASSERT_EQ(rowCount() - first, 2);
        // "commented.flac 01 - Song 1" gives "commented.flac 01": the first two words, which works
        // because these file names hold no spaces.
        EXPECT_EQ(name(first).section(u' ', 0, 1), QString::fromStdString(image.filename().string()) + " 01");
    }
    // An image with no sheet stays one row.
    const int plain = addNamed(flac);
    ASSERT_EQ(rowCount() - plain, 1);
    convertAll();
    // From row 0, so the plain image's row is checked with the 3 x 2 track rows.
    for (int row = 0; row < rowCount(); ++row)
        EXPECT_EQ(state(row), "done!") << reason(row).toStdString();
    // Each image's tracks, the later ones under the next free names ("01 - Song 1(1).wav" ...).
    std::vector<fs::path> outputs;
    // The folder also holds the WAV of the plain image, whose name starts with "f"; the leading
    // "0" picks out the tracks, two for each of three images.
    for (const auto& entry : fs::directory_iterator(dir()))
        if (entry.path().extension() == ".wav" && entry.path().filename().string().starts_with("0"))
            outputs.push_back(entry.path());
    std::sort(outputs.begin(), outputs.end());
    ASSERT_EQ(outputs.size(), 6u);
    for (const fs::path& output : outputs) {
        SCOPED_TRACE(output.string());
        // The second character is the track's digit: "02 - Song 2(1).wav" gives '2' - '1' = 1, the
        // index of the second track. This holds up to track 9.
        const int track = output.filename().string()[1] - '1';
        EXPECT_TRUE(cuetest::wavData(output) == album.tracks[track]);
    }
}

TEST_F(CueBatchTest, ATrackThatCannotBeCutFailsWithItsReasonAndTheOthersConvert)
{
    // 75 + 75 frames: the image ends at 00:02:00, which the times in the sheet below are set
    // against.
    const cuetest::Album album = cuetest::makeAlbum(16, {75, 75}, 6);
    cuetest::writeImage(dir(), "image", album, "wav");
    // A track ends where the next one in its file starts. In frames, track 1 runs from 0 to 115
    // and is good; track 2 starts at 115 but would end at 100; track 3 starts at 100, inside the
    // image, but ends at 2250, beyond its 150; track 4 starts beyond it. Track 5 names a file that
    // is not there.
    cuetest::writeText(dir() / "faults.cue", "FILE \"image.wav\" WAVE\n"
                                             "  TRACK 01 AUDIO\n    TITLE \"Good\"\n    INDEX 01 00:00:00\n"
                                             "  TRACK 02 AUDIO\n    TITLE \"Backwards\"\n    INDEX 01 00:01:40\n"
                                             "  TRACK 03 AUDIO\n    TITLE \"Late\"\n    INDEX 01 00:01:00\n"
                                             "  TRACK 04 AUDIO\n    TITLE \"Past the end\"\n    INDEX 01 00:30:00\n"
                                             "FILE \"gone.flac\" WAVE\n  TRACK 05 AUDIO\n    INDEX 01 00:00:00\n");
    cuetest::writeText(dir() / "words.cue", "these are only words\n");
    useSettings({});
    const int first = addNamed(dir() / "faults.cue");
    // Faulty tracks get their rows as well: the fault shows as a failed row in the batch, not as a
    // row left out when adding.
    ASSERT_EQ(rowCount() - first, 5);
    const int words = addNamed(dir() / "words.cue");
    ASSERT_EQ(rowCount() - words, 1);
    convertAll();
    struct Expected {
        int row;
        const char* state;
        // A part of the reason, as some messages go on after it.
        const char* inReason;
    };
    const Expected expected[] = {
        {first, "done!", ""},
        {first + 1, "failed", "the times go backwards: track 2 starts at 00:01:40, track 3 at 00:01:00"},
        {first + 2, "failed", "the track ends at 00:30:00, past the end of"},
        {first + 3, "failed", "the track starts at 00:30:00, past the end of"},
        {first + 4, "failed", "gone.flac named by the sheet is missing"},
        {words, "failed", "not a CUE sheet"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(state(e.row), e.state);
        EXPECT_TRUE(reason(e.row).contains(QString::fromUtf8(e.inReason))) << reason(e.row).toStdString();
    }
    const cuetest::Bytes image = album.image();
    // 115 frames of 588 samples (44100 / 75), each 4 bytes in 16-bit stereo: 270480 bytes. "Good"
    // runs 40 frames past the album's own first track, so it is compared with the whole image and
    // not with tracks[0].
    const std::size_t goodBytes = 115 * 588 * 4;
    EXPECT_TRUE(cuetest::wavData(dir() / "01 - Good.wav") == cuetest::Bytes(image.begin(), image.begin() + goodBytes));
}

// <filename>, and a title a track lacks, come from the track's own name, not from the image all
// its tracks share: with skip, the tracks after the first would end "already converted".
TEST_F(CueBatchTest, APatternNamesEachTrackAsItsOwnFile)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {75, 75}, 8);
    cuetest::writeImage(dir(), "image", album, "flac");
    // Tracks 2 and 3 have no TITLE, so both patterns must fall back on the bare track number for
    // them.
    cuetest::writeText(dir() / "album.cue", "FILE \"image.flac\" WAVE\n"
                                            "  TRACK 01 AUDIO\n    TITLE \"Named\"\n    INDEX 01 00:00:00\n"
                                            "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                                            "  TRACK 03 AUDIO\n    INDEX 01 00:01:40\n");
    struct Case {
        const char* pattern;
        QStringList names;
    };
    // The names are listed in sorted order, digits before letters, which puts "Named.wav" last in
    // the second case.
    for (const Case& c : {Case{"<filename>", {"01 - Named.wav", "02.wav", "03.wav"}},
                          Case{"<title>", {"02.wav", "03.wav", "Named.wav"}}}) {
        SCOPED_TRACE(c.pattern);
        // "out-file" and "out-titl". Both patterns make 02.wav and 03.wav, so in one shared folder
        // the second case would find those names taken and skip the tracks.
        const QString out = path(QStringLiteral("out-") + QString::fromLatin1(c.pattern).mid(1, 4));
        QDir().mkpath(out);
        useSettings({.folderOpt = 1, .folder = out});
        // Written after useSettings, so that nothing it writes can replace this value or the next.
        WriteStringValues(AppSettings::KeyPath,
                          {{AppSettings::NamePattern, QString::fromLatin1(c.pattern).toStdU16String()}});
        WriteDwordValues(AppSettings::KeyPath, {{AppSettings::ExistingOutput, 1}});
        const int first = addNamed(dir() / "album.cue");
        ASSERT_EQ(rowCount() - first, 3);
        convertAll();
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(state(first + t), "done!") << reason(first + t).toStdString();
        // The whole content of the folder, so an extra file fails the test as a missing one does.
        EXPECT_EQ(filesBelow(out), c.names);
    }
}

// A track's own name comes from its sheet: with safe names it holds nothing FAT refuses either.
TEST_F(CueBatchTest, SafeNamesHoldForATracksOwnName)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {75}, 9);
    cuetest::writeImage(dir(), "image", album, "flac");
    // ":" and "?" are allowed in Linux file names but not on FAT; each becomes "_", giving "Intro_
    // What_".
    cuetest::writeText(dir() / "album.cue", "FILE \"image.flac\" WAVE\n"
                                            "  TRACK 01 AUDIO\n    TITLE \"Intro: What?\"\n    INDEX 01 00:00:00\n");
    useSettings({});
    WriteDwordValues(AppSettings::KeyPath, {{AppSettings::SafeNames, 1}});
    const int first = addNamed(dir() / "album.cue");
    convertAll();
    EXPECT_EQ(state(first), "done!") << reason(first).toStdString();
    EXPECT_TRUE(fs::exists(dir() / "01 - Intro_ What_.wav"));
}

TEST_F(CueBatchTest, AddFolderAddsTheTracksNotTheImageAsWell)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {75, 75, 75}, 7);
    fs::create_directories(dir() / "in" / "disc");
    cuetest::writeImage(dir() / "in" / "disc", "album", album, "flac");
    cuetest::writeText(dir() / "in" / "disc" / "album.cue", cuetest::sheetText(album, "album.flac"));
    cuetest::writeImage(dir() / "in", "single", cuetest::makeAlbum(16, {10}), "flac");
    useSettings({});
    frame->addFolders({path("in")});
    // The search runs on its own thread and its rows arrive through the event loop: one for
    // single.flac and three for the tracks.
    ASSERT_TRUE(pumpUntil([&] { return rowCount() == 4; }));
    QStringList names;
    for (int row = 0; row < rowCount(); ++row)
        names << name(row);
    EXPECT_EQ(names,
              (QStringList{"single.flac", "album.cue 01 - Song 1", "album.cue 02 - Song 2", "album.cue 03 - Song 3"}));
    // A track's size is its share of the image.
    const qint64 imageKb = fs::file_size(dir() / "in" / "disc" / "album.flac") / 1024;
    // Row 1 is the first track. The number is the text before the first space, and a text that
    // does not parse would give 0.
    const qint64 shownKb = frame->m_wndView.m_list.GetItemText(1, ColumnSize).section(u' ', 0, 0).toLongLong();
    // The three tracks are equally long, so each should show a third; the 2 KB leave room for
    // rounding in the shown size and in imageKb.
    EXPECT_NEAR(static_cast<double>(shownKb), imageKb / 3.0, 2.0);
}

namespace {

// Which threads opened a sheet or an image for its sheet.
std::atomic_bool sheetReadOnGuiThread{false};
// Two flags, because a clear GUI flag alone would also fit a run in which no sheet was read. Both
// are atomic as the reading thread sets them and the test's thread looks at them; nothing resets
// them.
std::atomic_bool sheetReadElsewhere{false};

// Runs on the thread that does the reading, so currentThread() tells which one that is. The
// application object lives on the GUI thread.
void noteSheetRead()
{
    (QThread::currentThread() == QCoreApplication::instance()->thread() ? sheetReadOnGuiThread : sheetReadElsewhere) =
        true;
}

} // namespace

// On a cold disk every image opened costs the list its responsiveness: the search thread reads
// them all, and the GUI thread only appends the rows, in the tree's order.
TEST_F(CueBatchTest, AddFolderReadsSheetsOnTheSearchThreadAndKeepsTheRowsInOrder)
{
    const cuetest::Album album = cuetest::makeAlbum(16, {75, 75}, 3);
    const fs::path in = dir() / "in";
    fs::create_directories(in / "b-disc");
    cuetest::writeImage(in / "b-disc", "album", album, "flac");
    cuetest::writeText(in / "b-disc" / "album.cue", cuetest::sheetText(album, "album.flac"));
    const fs::path plain = cuetest::writeImage(in, "plain", cuetest::makeAlbum(16, {10}), "flac");
    const fs::path holding = in / "holding.flac";
    // The audio is just 10 frames long, far shorter than the sheet's 150; that does not matter
    // here, as the rows are added but not converted.
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i '" + plain.string() + "' -c copy -metadata CUESHEET='"
                           + cuetest::sheetText(album, "whatever.wav") + "' '" + holding.string() + "'")
                              .c_str()),
              0);
    cuetest::writeText(in / "words.cue", "these are only words\n");
    useSettings({});

    // Set before the search starts, or early reads would go unnoticed, and taken away only after
    // the wait for the search to end.
    SetSheetReadObserver(&noteSheetRead);
    frame->addFolders({path("in")});
    // A null m_searchThread marks the end of the search. The rows are read right after this, so
    // they must all have been appended by then.
    ASSERT_TRUE(pumpUntil([&] { return frame->m_searchThread.load() == nullptr; }));
    SetSheetReadObserver(nullptr);

    EXPECT_TRUE(sheetReadElsewhere.load());
    EXPECT_FALSE(sheetReadOnGuiThread.load());
    QStringList names;
    for (int row = 0; row < rowCount(); ++row)
        names << name(row) + u'|' + frame->m_wndView.m_list.GetItemText(row, ColumnFolder);
    const QString top = path("in") + u'/';
    // A folder's own files come first, by name, and its subfolders after them, though "b-disc"
    // would sort before "holding.flac". album.flac has no row of its own, and words.cue keeps one
    // although it holds no sheet.
    EXPECT_EQ(names, (QStringList{"holding.flac 01 - Song 1|" + top, "holding.flac 02 - Song 2|" + top,
                                  "plain.flac|" + top, "words.cue|" + top, "album.cue 01 - Song 1|" + top + "b-disc/",
                                  "album.cue 02 - Song 2|" + top + "b-disc/"}));
}
