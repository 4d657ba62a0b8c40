// Tags and cover art through whole batches: into MP3, APE and the WAV file itself, switched off by
// the setting, and an output whose tags cannot be written still ends "done!".

#include "e2e/batch_harness.h"
#include "tags/tag_fixtures.h"

#include <QFile>
#include <QLoggingCategory>

#include <mutex>

using namespace e2e;

namespace {

namespace fs = std::filesystem;

// Warnings of the tag step's logging category, wherever they were written from.
struct TagLog {
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && QByteArray(context.category) == "wavory.tags") {
            std::lock_guard guard(lock());
            lines().push_back(text);
        }
    }
};

class TagsBatchTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        const fs::path dir = m_dir.toStdString();
        const fs::path tone = tagtest::makeTone(dir);
        m_pictures = tagtest::makePictures(dir);
        m_tagged = QString::fromStdString(tagtest::makeTaggedSource(dir, "flac", tone, m_pictures).string());
        m_previousHandler = qInstallMessageHandler(&TagLog::handler);
        TagLog::lines().clear();
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        BatchTest::TearDown();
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
    QtMessageHandler m_previousHandler = nullptr;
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
    for (const Case& c : {Case{"mp3", kLame, "mp3"}, Case{"ape", kApe, "ape"}, Case{"wav", std::nullopt, "wav"}}) {
        for (const std::optional<unsigned> copyTags : {std::optional<unsigned>(), std::optional<unsigned>(0u)}) {
            SCOPED_TRACE(std::string(c.name) + (copyTags ? " CopyTags=0" : " CopyTags absent"));
            const QString base = QStringLiteral("%1-%2").arg(c.name).arg(copyTags ? "off" : "on");
            useSettings({.encoder = c.encoder, .deleteWav = 1, .copyTags = copyTags});
            const int row = convert(base + ".flac");
            EXPECT_EQ(state(row), "done!");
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
    std::lock_guard guard(TagLog::lock());
    EXPECT_TRUE(TagLog::lines().isEmpty()) << TagLog::lines().join('\n').toStdString();
}

TEST_F(TagsBatchTest, AnOutputWhoseTagsCannotBeWrittenIsStillDone)
{
    // The alpha test plug-in's output is a format no tag library knows.
    useSettings({.encoder = kAlpha});
    const int row = convert(QStringLiteral("song.flac"));
    EXPECT_EQ(state(row), "done!");
    std::lock_guard guard(TagLog::lock());
    ASSERT_EQ(TagLog::lines().size(), 1);
    EXPECT_TRUE(TagLog::lines().front().contains("tags could not be written")) << TagLog::lines().front().toStdString();
}
