// Tags and cover art through whole batches: into MP3, APE, M4A and the WAV file itself, switched off by
// the setting, and an output whose tags cannot be written still ends "done!", the reason beside it.

#include "e2e/batch_harness.h"
#include "tags/tag_fixtures.h"

#include <QFile>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

class TagsBatchTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        const fs::path dir = m_dir.toStdString();
        const fs::path tone = tagtest::makeTone(dir);
        m_pictures = tagtest::makePictures(dir);
        m_tagged = QString::fromStdString(tagtest::makeTaggedSource(dir, "flac", tone, m_pictures).string());
    }

    // Converts a copy of the tagged source named name; gives the row.
    int convert(const QString& name)
    {
        QFile::copy(m_tagged, path(name));
        const int row = addRow(path(name));
        command(ID_BEGIN_CONVERT);
        EXPECT_TRUE(waitForBatchEnd());
        return row;
    }

    QString m_tagged;
    tagtest::Pictures m_pictures;
};

} // namespace

TEST_F(TagsBatchTest, TagsAndCoverGoIntoEachOutputUnlessSwitchedOff)
{
    struct Case {
        const char* name;
        std::optional<QString> encoder;
        const char* output;
    };
    const std::string front = tagtest::fileText(m_pictures.front);
    for (const Case& c : {Case{"mp3", kLame, "mp3"}, Case{"ape", kApe, "ape"}, Case{"alac", kAlac, "m4a"},
                          Case{"aac", kAac, "m4a"}, Case{"wav", std::nullopt, "wav"}}) {
        for (const std::optional<unsigned> copyTags : {std::optional<unsigned>(), std::optional<unsigned>(0u)}) {
            SCOPED_TRACE(std::string(c.name) + (copyTags ? " CopyTags=0" : " CopyTags absent"));
            const QString base = QStringLiteral("%1-%2").arg(c.name).arg(copyTags ? "off" : "on");
            useSettings({.encoder = c.encoder, .deleteWav = 1, .copyTags = copyTags});
            const int row = convert(base + ".flac");
            EXPECT_EQ(state(row), "done!");
            EXPECT_TRUE(frame->RowReason(row).isEmpty()) << frame->RowReason(row).toStdString();
            const fs::path output = path(base + "." + c.output).toStdString();
            ASSERT_TRUE(fs::exists(output));
            // The WAV file is the output when nothing encodes it: DeleteWAV never takes it.
            EXPECT_EQ(QFile::exists(path(base + ".wav")), !c.encoder.has_value());

            const TagLib::PropertyMap properties = tagtest::taglibProperties(output);
            const auto pictures = tagtest::taglibPictures(output);
            if (copyTags) {
                EXPECT_TRUE(properties.isEmpty()) << properties.toString().to8Bit(true);
                EXPECT_TRUE(pictures.empty());
                continue;
            }
            EXPECT_EQ(properties["TITLE"].toString().to8Bit(true), tagtest::expectedFields().at("TITLE"));
            EXPECT_EQ(properties["ARTIST"].toString().to8Bit(true), tagtest::expectedFields().at("ARTIST"));
            ASSERT_FALSE(pictures.empty());
            EXPECT_TRUE(pictures.front().bytes == front || pictures.back().bytes == front);
        }
    }
}

TEST_F(TagsBatchTest, AnOutputWhoseTagsCannotBeWrittenIsStillDone)
{
    // The alpha test plug-in's output is a format no tag library knows.
    useSettings({.encoder = kAlpha});
    const int row = convert(QStringLiteral("song.flac"));
    // The output is complete: the row is done, and keeps what the tag step could not do as its note.
    EXPECT_EQ(state(row), "done!");
    EXPECT_TRUE(frame->RowReason(row).startsWith("tags could not be written")) << frame->RowReason(row).toStdString();
}
