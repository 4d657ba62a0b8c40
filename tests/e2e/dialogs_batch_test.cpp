// The small dialogs' effect on whole batches: Set Stats decides which rows the next batch converts,
// and Options changed during a batch applies from the next file on.

#include "e2e/batch_harness.h"
#include "platform/ui/messagebox.h"
#include "resources/dialog_templates.h"
#include "support/modal_driver.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace e2e {
namespace {

using testenv::clickControl;

// The WAV files in folder.
QStringList wavFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
}

TEST_F(BatchTest, SetStatsConvertMakesTheNextBatchConvertFinishedRowsAgain)
{
    addRow(copyOf("song.mp3"));
    addRow(copyOf("song.flac", QStringLiteral("other.flac")));
    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    ASSERT_EQ(state(0), "done!");
    ASSERT_EQ(state(1), "done!");
    ASSERT_EQ(wavFiles(m_dir).size(), 2);

    testenv::ModalDriver driver;
    driver.then([](QDialog* d) { clickControl(d, IDOK); }); // "Convert selected files" as it opens
    command(ID_SELECT_ALL);
    command(ID_SET_STATS);
    EXPECT_EQ(state(0), "convert");
    EXPECT_EQ(state(1), "convert");

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(wavFiles(m_dir).size(), 4); // converted again, under new names
}

TEST_F(BatchTest, SetStatsDontConvertOnAllRowsLeavesTheBatchNothingToDo)
{
    addRow(copyOf("song.mp3"));
    addRow(copyOf("song.flac"));
    addRow(copyOf("song.m4a"));
    testenv::ModalDriver driver;
    driver.then([](QDialog* d) {
        clickControl(d, IDC_DONT_CONVERT);
        clickControl(d, IDOK);
    });
    command(ID_SELECT_ALL);
    command(ID_SET_STATS);

    command(ID_BEGIN_CONVERT);
    ASSERT_TRUE(waitForBatchEnd());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(state(row), "don't convert") << row;
    EXPECT_TRUE(wavFiles(m_dir).isEmpty());
}

TEST_F(BatchTest, OptionsDuringABatchApplyFromTheNextFileOn)
{
    const QString out = path(QStringLiteral("out"));
    QDir().mkpath(out);
    addRow(copyOf("long.mp3"));
    addRow(copyOf("song.flac"));

    command(ID_BEGIN_CONVERT);
    ASSERT_EQ(state(0), "running ...");
    EXPECT_TRUE(enabled(ID_OPTIONS));
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        clickControl(d, IDC_SPECIAL_FOLDER);
        static_cast<QLineEdit*>(testenv::dialogControl(d, IDC_FOLDER))->setText(out);
        clickControl(d, IDOK);
    });
    command(ID_OPTIONS);
    ASSERT_TRUE(waitForBatchEnd());

    EXPECT_EQ(state(0), "done!");
    EXPECT_EQ(state(1), "done!");
    EXPECT_EQ(wavFiles(m_dir), QStringList({"long.wav"})); // the file in progress kept its place
    EXPECT_EQ(wavFiles(out), QStringList({"song.wav"}));
}

// The Options list offers every registered plug-in (the list is sorted by name).
TEST_F(BatchTest, OptionsOfferEveryEncoderPlugin)
{
    testenv::ModalDriver driver;
    QStringList offered;
    driver.then([&](QDialog* d) {
        auto* list = static_cast<QComboBox*>(testenv::dialogControl(d, IDC_ENCODER));
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        clickControl(d, IDCANCEL);
    });
    command(ID_OPTIONS);
    EXPECT_EQ(driver.dialogsSeen(), 1);
    QStringList plugins;
    for (const QString& name : offered)
        if (QStringList{kLame, kApe, kFlac, kOpus, kVorbis, kAlac, kAac}.contains(name))
            plugins << name;
    plugins.sort();
    EXPECT_EQ(plugins, (QStringList{kAac, kAlac, kApe, kFlac, kLame, kOpus, kVorbis}))
        << offered.join(", ").toStdString();
}

} // namespace
} // namespace e2e
