// Album gains through a whole batch on the real main frame: written once the album's last row has
// ended, and never into a file that is no longer the one the batch wrote.

#include "e2e/batch_harness.h"
#include "settings/app_settings.h"
#include "tags/tag_fixtures.h"

#include <QFile>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

class AlbumGainBatchTest : public BatchTest { };

TEST_F(AlbumGainBatchTest, AnOutputReplacedBeforeItsAlbumEndsIsLeftAlone)
{
    const fs::path dir = m_dir.toStdString();
    const fs::path tagged =
        tagtest::makeTaggedSource(dir, "flac", tagtest::makeTone(dir, 3), tagtest::makePictures(dir));
    for (const char* name : {"a.flac", "b.flac"}) {
        QFile::copy(QString::fromStdString(tagged.string()), path(QString::fromUtf8(name)));
        addRow(path(QString::fromUtf8(name)));
    }
    fs::create_directories(dir / "out");
    useSettings({.folderOpt = 1, .folder = path(QStringLiteral("out")), .encoder = kFlac, .deleteWav = 1});
    ASSERT_EQ(WriteDwordValues(AppSettings::KeyPath, {{AppSettings::ReplayGain, 2}}), ERROR_SUCCESS);

    // Once the first row has ended (one file at a time: the album's second has not), the user puts
    // a file of their own where its output was.
    const fs::path first = dir / "out" / "a.flac";
    // A FLAC file the tag step could write into, were it not the user's.
    const QByteArray users = contents(QString::fromStdString(tagged.string()));
    bool replaced = false;
    frame->afterMessage = [&](UINT msg) {
        if (msg != WM_ENCODE_DONE || replaced || !fs::exists(first))
            return;
        replaced = true;
        fs::remove(first);
        fs::copy_file(tagged, first);
    };
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");

    EXPECT_TRUE(contents(QString::fromStdString(first.string())) == users);
    const TagLib::PropertyMap second = tagtest::taglibProperties(dir / "out" / "b.flac");
    // Both rows are one album of equal halves: its gain is the track's.
    ASSERT_TRUE(second.contains("REPLAYGAIN_ALBUM_GAIN")) << second.toString().to8Bit(true);
    EXPECT_EQ(second["REPLAYGAIN_ALBUM_GAIN"], second["REPLAYGAIN_TRACK_GAIN"]);
    EXPECT_FALSE(second["TITLE"].isEmpty());
}

} // namespace
