// The Options command end to end: settings read from the registry, the dialog driven through its
// controls, the encoder plug-ins listed and set up through their registration, settings written.

#include "app/dialogs/options_command.h"
#include "platform/base/processors.h"
#include "settings/app_settings.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/shell/file_dialogs.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"
#include "resources/dialog_templates.h"
#include "support/modal_driver.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace fs = std::filesystem;
using testenv::clickControl;
using testenv::dialogControl;

namespace {

// The Lame plug-in keeps its settings under a key of its own, apart from AppSettings::KeyPath, so
// the setup test opens this one directly.
constexpr const char16_t* kLameKey = u"Software\\Quorvane Technology\\Plugins\\Lame";

// One snapshot of the stored settings. An empty member means that the value is absent, which the
// tests must tell apart from a stored 0 or an empty string: an absent copyTags shows as on, a
// stored 0 as off.
struct Stored {
    std::optional<DWORD> folderOpt, deleteWav, copyTags, keepFolders;
    std::optional<std::u16string> folder, encoder;
};

// Reads the values of each type under the settings key in one go and then picks them out by name.
// A name that is not found leaves its member empty. The settings of the page "More" have no member
// here, so their tests read the values themselves.
Stored readSettings()
{
    std::vector<DwordValue> dwords;
    ReadDwordValues(AppSettings::KeyPath, dwords);
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    Stored s;
    if (auto it = FindValue(dwords, AppSettings::FolderOpt); it != dwords.end())
        s.folderOpt = it->value;
    if (auto it = FindValue(dwords, AppSettings::DeleteWAV); it != dwords.end())
        s.deleteWav = it->value;
    if (auto it = FindValue(dwords, AppSettings::CopyTags); it != dwords.end())
        s.copyTags = it->value;
    if (auto it = FindValue(dwords, AppSettings::KeepFolders); it != dwords.end())
        s.keepFolders = it->value;
    if (auto it = FindValue(strings, AppSettings::Folder); it != strings.end())
        s.folder = it->value;
    if (auto it = FindValue(strings, AppSettings::Encoder); it != strings.end())
        s.encoder = it->value;
    return s;
}

// Prepares the registry before a dialog is opened. An empty optional is left out of the write, so
// in a test's fresh registry that value stays absent and the dialog has to fall back on its
// default.
void store(std::optional<DWORD> folderOpt, std::optional<std::u16string> folder, std::optional<std::u16string> encoder,
           std::optional<DWORD> deleteWav)
{
    std::vector<DwordValue> dwords;
    if (folderOpt)
        dwords.push_back({AppSettings::FolderOpt, *folderOpt});
    if (deleteWav)
        dwords.push_back({AppSettings::DeleteWAV, *deleteWav});
    WriteDwordValues(AppSettings::KeyPath, dwords);
    std::vector<StringValue> strings;
    if (folder)
        strings.push_back({AppSettings::Folder, *folder});
    if (encoder)
        strings.push_back({AppSettings::Encoder, *encoder});
    WriteStringValues(AppSettings::KeyPath, strings);
}

// The file's bytes untranslated, for comparing the registry before and after a dialog.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The default-made second iterator stands for the end of the stream, so the whole file is
    // copied.
    return {std::istreambuf_iterator<char>(in), {}};
}

// This cast and the two below are unchecked: the id must belong to a control of that kind. Radio
// buttons and check boxes both pass as QAbstractButton, so isChecked() works on either.
QAbstractButton* button(QDialog* d, int id) { return static_cast<QAbstractButton*>(dialogControl(d, id)); }
QLineEdit* folderBox(QDialog* d) { return static_cast<QLineEdit*>(dialogControl(d, IDC_FOLDER)); }
QComboBox* encoderList(QDialog* d) { return static_cast<QComboBox*>(dialogControl(d, IDC_ENCODER)); }
// The texts in list order, so that comparing them with an expected list checks the sorting as well
// as the content.
QStringList entries(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}
// Picks an entry through the keyboard, as the user would.
void chooseEntry(QComboBox* list, const QString& text)
{
    // findText gives -1 for a text that is not in the list. The assertion then leaves this helper
    // only; the calling script carries on with its next line.
    const int wanted = list->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    list->setFocus();
    if (list->currentIndex() < 0)
        QTest::keyClick(list, Qt::Key_Down);
    // Each press moves the selection by one entry, so the list must be enabled for the loops to
    // end. Going from "Lame Encoder" at 2 to "(WAV only)" at 0 takes two presses of Up in the
    // second loop and none in the first.
    while (list->currentIndex() < wanted)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > wanted)
        QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), wanted);
}

// Gives each test its own registry, home folder, COM apartment and owner window, so that no stored
// setting passes from one test to the next. Tests that loop over cases share one registry between
// their rounds and must reset what matters themselves.
class OptionsCommand : public testing::Test {
protected:
    // Runs once, ahead of the first SetUp, because the dialogs need registering just once per
    // process, unlike the registry and home, which are made anew for each test.
    static void SetUpTestSuite() { registerWavoryDialogs(); }

    void SetUp() override
    {
        registry = testenv::useFreshRegistry();
        home = testenv::makeTempDir("options-home");
        // Both variables must point into the temporary folder before a dialog opens, since the
        // folder proposed on first use is expected to be Music under this home. The last argument,
        // 1, replaces a value that is already set.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        musicFolder = QString::fromStdString((home / "Music").string());
        // COM has to be up before a test lists or sets up the plug-ins; TearDown holds the
        // matching CoUninitialize.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(owner.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    }
    void TearDown() override
    {
        // The chooser is set for the whole process, and the browsing test's one holds references
        // to that test's local variables. It must be taken out here, before another test could
        // call it.
        shell::setFolderChooser({});
        // The window goes before COM is shut down, the reverse of the order in SetUp.
        owner.DestroyWindow();
        CoUninitialize();
    }

    // The two plug-ins of the system, the MP3 one registered first, so the enumerator's order is
    // not the list's.
    void registerBothPlugins()
    {
        // Each registration must return 0. A failed one ends this helper but not the calling test,
        // which then fails again where it looks for the encoders.
        ASSERT_EQ(testenv::regsvr(testenv::library("tallyset")), 0);
        ASSERT_EQ(testenv::regsvr(testenv::library("brisklet")), 0);
        ASSERT_EQ(testenv::regsvr(testenv::library(WAVORY_SECOND_PLUGIN)), 0);
    }

    // Runs the Options command with one script. The script has to be queued first, because
    // runOptionsCommand returns only after the modal dialog has closed, and for the same reason
    // the script must end by closing it, with OK or Cancel. The count of one also proves that no
    // second dialog, such as a plug-in's setup, came up on the way.
    void runOptions(testenv::ModalDriver::Script script)
    {
        testenv::ModalDriver driver;
        driver.then(std::move(script));
        runOptionsCommand(&owner);
        EXPECT_EQ(driver.dialogsSeen(), 1);
    }

    // The file that holds the test's registry; CancelWritesNothing compares its bytes.
    fs::path registry;
    fs::path home;
    // The folder proposed on first use. SetUp only works out the path and does not create the
    // folder, so that the first test can see OK do it.
    QString musicFolder;
    CWnd owner;
};

// With nothing stored the dialog shows its defaults, and OK writes them all, touched or not: the
// absent copyTags becomes 1 and the absent encoder becomes an empty string.
TEST_F(OptionsCommand, FirstUseProposesTheMusicFolderAndOkWritesAllFour)
{
    registerBothPlugins();
    runOptions([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Options");
        EXPECT_EQ(d->parentWidget(), owner.widget());
        EXPECT_TRUE(button(d, IDC_SAME_AS_SOURCE)->isChecked());
        EXPECT_FALSE(button(d, IDC_SPECIAL_FOLDER)->isChecked());
        EXPECT_FALSE(folderBox(d)->isEnabled());
        EXPECT_FALSE(dialogControl(d, IDC_BROWSE_FOLDER)->isEnabled());
        EXPECT_EQ(folderBox(d)->text(), musicFolder);
        // No encoder stored: WAV files only, the first entry.
        EXPECT_EQ(encoderList(d)->currentIndex(), 0);
        EXPECT_EQ(encoderList(d)->currentText(), "(WAV only)");
        EXPECT_FALSE(button(d, IDC_DELETE_WAV)->isChecked());
        EXPECT_EQ(button(d, IDC_COPY_TAGS)->text(), "&Copy tags and cover art");
        EXPECT_TRUE(button(d, IDC_COPY_TAGS)->isChecked()); // absent means on
        // Off until asked for, and of no use beside the source.
        EXPECT_FALSE(button(d, IDC_KEEP_FOLDERS)->isChecked());
        EXPECT_FALSE(dialogControl(d, IDC_KEEP_FOLDERS)->isEnabled());
        // The first tab stop: the folder group, at its checked button.
        EXPECT_EQ(d->focusWidget(), dialogControl(d, IDC_SAME_AS_SOURCE));
        clickControl(d, IDOK);
    });
    EXPECT_TRUE(QFileInfo(musicFolder).isDir()); // created when missing
    const Stored s = readSettings();
    // An empty optional equals no value, not even 0 or an empty string, so these comparisons also
    // prove that each value was really written.
    EXPECT_EQ(s.folderOpt, 0u);
    EXPECT_EQ(s.deleteWav, 0u);
    EXPECT_EQ(s.copyTags, 1u);
    EXPECT_EQ(s.keepFolders, 0u);
    EXPECT_EQ(s.folder, musicFolder.toStdU16String());
    EXPECT_EQ(s.encoder, u"");
}

TEST_F(OptionsCommand, StoredEncoderIsSelectedInTheSortedList)
{
    registerBothPlugins();
    store(1, u"/srv/out", u"Lame Encoder", 1);
    runOptions([&](QDialog* d) {
        // "(WAV only)" stands at 0 and the plug-ins follow by name, although the Lame one was
        // registered before the other.
        EXPECT_EQ(entries(encoderList(d)), QStringList({"(WAV only)", WAVORY_SECOND_NAME, "Lame Encoder"}));
        EXPECT_EQ(encoderList(d)->currentText(), "Lame Encoder");
        EXPECT_TRUE(button(d, IDC_SPECIAL_FOLDER)->isChecked());
        EXPECT_TRUE(folderBox(d)->isEnabled());
        EXPECT_EQ(folderBox(d)->text(), "/srv/out");
        EXPECT_TRUE(button(d, IDC_DELETE_WAV)->isChecked());
        chooseEntry(encoderList(d), WAVORY_SECOND_NAME);
        // The stored 1 had the box checked, so this click clears it and OK stores 0.
        clickControl(d, IDC_DELETE_WAV);
        clickControl(d, IDOK);
    });
    const Stored s = readSettings();
    EXPECT_EQ(s.encoder, QString(WAVORY_SECOND_NAME).toStdU16String());
    EXPECT_EQ(s.deleteWav, 0u);
    EXPECT_EQ(s.folderOpt, 1u);
}

// A stored name that matches no entry is not turned into "(WAV only)" on screen: the list has its
// three entries but none selected. OK then replaces the old name with an empty string, the same
// value that choosing "(WAV only)" stores.
TEST_F(OptionsCommand, AnEncoderNoLongerInstalledLeavesTheListBlankAndOkStoresEmpty)
{
    registerBothPlugins();
    store(std::nullopt, std::nullopt, u"Old Encoder", std::nullopt);
    runOptions([&](QDialog* d) {
        EXPECT_EQ(encoderList(d)->count(), 3);
        // Qt reports -1 when no entry is selected.
        EXPECT_EQ(encoderList(d)->currentIndex(), -1);
        clickControl(d, IDOK);
    });
    EXPECT_EQ(readSettings().encoder, u"");
}

TEST_F(OptionsCommand, WithoutTheEnumeratorOnlyWavIsOffered)
{
    // No plug-in is registered in this test, so the stored name has nothing to match and is
    // replaced by an empty string on OK.
    store(std::nullopt, std::nullopt, u"Lame Encoder", std::nullopt);
    runOptions([&](QDialog* d) {
        EXPECT_EQ(entries(encoderList(d)), QStringList({"(WAV only)"}));
        clickControl(d, IDC_ENCODER_SETUP); // nothing selected: nothing happens
        clickControl(d, IDOK);
    });
    EXPECT_EQ(readSettings().encoder, u"");
}

TEST_F(OptionsCommand, WavOnlyTakesBackAChosenEncoderAndStoresEmpty)
{
    registerBothPlugins();
    store(std::nullopt, std::nullopt, u"Lame Encoder", std::nullopt);
    runOptions([&](QDialog* d) {
        EXPECT_EQ(encoderList(d)->currentText(), "Lame Encoder");
        chooseEntry(encoderList(d), "(WAV only)");
        EXPECT_EQ(encoderList(d)->currentIndex(), 0);
        clickControl(d, IDC_ENCODER_SETUP); // no plug-in: no setup dialog (the driver counts one dialog)
        clickControl(d, IDOK);
    });
    EXPECT_EQ(readSettings().encoder, u"");
    // Shown again as chosen.
    runOptions([&](QDialog* d) {
        // The first run left an empty string, not an absent value. Both must select the first
        // entry, unlike an unknown name, which leaves the list blank.
        EXPECT_EQ(encoderList(d)->currentText(), "(WAV only)");
        clickControl(d, IDCANCEL);
    });
}

TEST_F(OptionsCommand, CopyTagsCheckBoxShowsAndStoresTheSetting)
{
    // 7 stands for any value other than 0 and 1: it shows as checked, and the click then stores 0.
    // From 0 the click stores 1, so the dialog writes back just 0 or 1 here.
    for (const DWORD stored : {0u, 1u, 7u}) {
        SCOPED_TRACE(stored);
        WriteDwordValues(AppSettings::KeyPath, {{AppSettings::CopyTags, stored}});
        runOptions([&](QDialog* d) {
            EXPECT_EQ(button(d, IDC_COPY_TAGS)->isChecked(), stored != 0);
            clickControl(d, IDC_COPY_TAGS);
            clickControl(d, IDOK);
        });
        EXPECT_EQ(readSettings().copyTags, stored != 0 ? 0u : 1u);
    }
}

// Page "More" beside the first: "Convert [n] files at once" offers 1 to the processors the process
// may use, shows the stored value (absent and 0 as 1, too many as the most), is reached by its
// access key, and OK stores the choice.
TEST_F(OptionsCommand, FilesAtOnceOnThePageMore)
{
    // The expected entries follow the machine. With 4 processors the list is 1 to 4, and the cases
    // read: absent shows 1, 0 shows 1, 4 shows 4, and 9 shows 4.
    const int most = base::processorsAvailable();
    QStringList counts;
    for (int n = 1; n <= most; ++n)
        counts << QString::number(n);
    const std::pair<std::optional<DWORD>, int> cases[] = {{std::nullopt, 1},
                                                          {0u, 1},
                                                          {static_cast<DWORD>(most), most},
                                                          {static_cast<DWORD>(most + 5), most}};
    for (const auto& [stored, shownCount] : cases) {
        const int shown = shownCount; // a copy the dialog's lambda can take
        // The trace needs a number, so an absent value appears in it as 4294967295.
        SCOPED_TRACE(stored.value_or(~0u));
        // The OK of the round before has written FilesAtOnce. Without deleting the key, a round
        // for an absent value would find that one instead.
        RegDeleteTreeW(HKEY_CURRENT_USER, AppSettings::KeyPath);
        if (stored)
            WriteDwordValues(AppSettings::KeyPath, {{AppSettings::FilesAtOnce, *stored}});
        runOptions([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->tabText(1), "More");
            auto* list = static_cast<QComboBox*>(dialogControl(d, IDC_FILES_AT_ONCE));
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(list->isVisible()); // on the page not shown
            // tabRect is in the tab bar's own coordinates, so the click must go to the bar and not
            // to the tab widget around it.
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
            ASSERT_TRUE(list->isVisible());
            EXPECT_EQ(entries(list), counts);
            EXPECT_EQ(list->currentText(), QString::number(shown));
            // With no focus widget in the dialog the key goes to the dialog itself, as keyClick
            // needs a widget to send to.
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_N, Qt::AltModifier);
            EXPECT_EQ(d->focusWidget(), list);
            // Each round ends on the same entry, so the value read back is the same whatever was
            // shown at the start.
            chooseEntry(list, QString::number(most));
            clickControl(d, IDOK);
        });
        std::vector<DwordValue> dwords;
        ReadDwordValues(AppSettings::KeyPath, dwords);
        const auto it = FindValue(dwords, AppSettings::FilesAtOnce);
        ASSERT_NE(it, dwords.end());
        EXPECT_EQ(it->value, static_cast<DWORD>(most));
    }
}

// Page "More", the WAV file's format: each list shows the stored value ("Keep" for absent, 0 and
// values that name no format; a valid rate the list lacks as its own entry), is reached by its
// access key, and OK stores the choice, "Keep" as 0.
TEST_F(OptionsCommand, WavFormatListsOnThePageMore)
{
    // The stored values and the texts the three lists must show for them, in the order rate, bits,
    // channels.
    struct Case {
        std::vector<DwordValue> stored;
        const char* shownRate;
        const char* shownBits;
        const char* shownChannels;
    };
    // Absent values and stored zeros have a row each, as both must show "Keep". In the last row
    // only the rate is stored, so one list shows a value while the others stay at "Keep".
    const Case cases[] = {
        {{}, "Keep", "Keep", "Keep"},
        {{{AppSettings::SampleRate, 0}, {AppSettings::BitsPerSample, 0}, {AppSettings::Channels, 0}},
         "Keep",
         "Keep",
         "Keep"},
        {{{AppSettings::SampleRate, 7}, {AppSettings::BitsPerSample, 20}, {AppSettings::Channels, 6}},
         "Keep",
         "Keep",
         "Keep"},
        {{{AppSettings::SampleRate, 96000}, {AppSettings::BitsPerSample, 24}, {AppSettings::Channels, 1}},
         "96000 Hz",
         "24",
         "Mono"},
        {{{AppSettings::SampleRate, 12345}}, "12345 Hz", "Keep", "Keep"},
    };
    // What is done with one list: the key that reaches it, the entry picked, and the name and
    // number that OK must then store.
    struct Choice {
        int control;
        Qt::Key accessKey;
        QString entry;
        const char16_t* name;
        DWORD value;
    };
    // The order must match the array shown below, since one index runs through both. "Keep" is
    // picked for the channels so that the round starting at "Mono" proves a stored 1 goes back to
    // 0.
    const Choice choices[] = {
        {IDC_SAMPLE_RATE, Qt::Key_R, QStringLiteral("44100 Hz"), AppSettings::SampleRate, 44100},
        {IDC_BITS_PER_SAMPLE, Qt::Key_B, QStringLiteral("16"), AppSettings::BitsPerSample, 16},
        {IDC_CHANNELS, Qt::Key_H, QStringLiteral("Keep"), AppSettings::Channels, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownRate);
        RegDeleteTreeW(HKEY_CURRENT_USER, AppSettings::KeyPath);
        // For the first row nothing is written after the key is deleted, so the dialog opens
        // without any stored settings.
        if (!c.stored.empty())
            WriteDwordValues(AppSettings::KeyPath, c.stored);
        const QString shown[] = {QString::fromLatin1(c.shownRate), QString::fromLatin1(c.shownBits),
                                 QString::fromLatin1(c.shownChannels)};
        runOptions([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
            for (std::size_t i = 0; i < std::size(choices); ++i) {
                auto* list = static_cast<QComboBox*>(dialogControl(d, choices[i].control));
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(list->isVisible());
                EXPECT_EQ(list->currentText(), shown[i]);
                // "Keep" must stay on top even in the round where 12345 Hz joins the list as an
                // entry of its own.
                EXPECT_EQ(entries(list).front(), "Keep");
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, choices[i].accessKey, Qt::AltModifier);
                EXPECT_EQ(d->focusWidget(), list);
                // The entry is found by its text, so an added rate that shifts the positions does
                // not matter.
                chooseEntry(list, choices[i].entry);
            }
            clickControl(d, IDOK);
        });
        std::vector<DwordValue> dwords;
        ReadDwordValues(AppSettings::KeyPath, dwords);
        for (const Choice& choice : choices) {
            const auto it = FindValue(dwords, choice.name);
            ASSERT_NE(it, dwords.end());
            EXPECT_EQ(it->value, choice.value);
        }
    }
}

TEST_F(OptionsCommand, KeepFoldersCheckBoxShowsAndStoresTheSetting)
{
    for (const DWORD stored : {0u, 1u}) {
        SCOPED_TRACE(stored);
        // The check box is enabled only while a special folder is in use, so each round first
        // stores mode 1 with a folder. The write that follows adds the one value under test.
        store(1, u"/data/out", std::nullopt, std::nullopt);
        WriteDwordValues(AppSettings::KeyPath, {{AppSettings::KeepFolders, stored}});
        runOptions([&](QDialog* d) {
            EXPECT_TRUE(dialogControl(d, IDC_KEEP_FOLDERS)->isEnabled());
            EXPECT_EQ(button(d, IDC_KEEP_FOLDERS)->isChecked(), stored != 0);
            clickControl(d, IDC_KEEP_FOLDERS);
            clickControl(d, IDOK);
        });
        EXPECT_EQ(readSettings().keepFolders, stored != 0 ? 0u : 1u);
    }
}

// Any folder mode but 0 shows as the special folder, and since no radio button is touched, OK
// writes the 7 back. The check box value is not kept that way: the stored 5 shows as checked and
// comes back as 1.
TEST_F(OptionsCommand, AFolderModeOtherThanOneIsWrittenBackUnchanged)
{
    store(7, u"/data/out", std::nullopt, 5);
    runOptions([&](QDialog* d) {
        EXPECT_TRUE(button(d, IDC_SPECIAL_FOLDER)->isChecked());
        EXPECT_TRUE(dialogControl(d, IDC_BROWSE_FOLDER)->isEnabled());
        EXPECT_TRUE(button(d, IDC_DELETE_WAV)->isChecked());
        clickControl(d, IDOK);
    });
    const Stored s = readSettings();
    EXPECT_EQ(s.folderOpt, 7u);
    EXPECT_EQ(s.deleteWav, 1u);
    EXPECT_EQ(s.folder, u"/data/out");
}

TEST_F(OptionsCommand, RadioButtonsEnableTheFolderBoxAndKeepItsText)
{
    store(0, u"/data/out", std::nullopt, std::nullopt);
    runOptions([&](QDialog* d) {
        EXPECT_FALSE(folderBox(d)->isEnabled());
        EXPECT_EQ(folderBox(d)->text(), "/data/out"); // shown though not used
        clickControl(d, IDC_SPECIAL_FOLDER);
        EXPECT_TRUE(folderBox(d)->isEnabled());
        EXPECT_TRUE(dialogControl(d, IDC_BROWSE_FOLDER)->isEnabled());
        EXPECT_FALSE(button(d, IDC_SAME_AS_SOURCE)->isChecked());
        folderBox(d)->setFocus();
        // With the old text selected, the first typed character replaces it; otherwise the new
        // path would be joined to the old one.
        folderBox(d)->selectAll();
        QTest::keyClicks(folderBox(d), "/data/typed");
        clickControl(d, IDC_SAME_AS_SOURCE);
        EXPECT_FALSE(folderBox(d)->isEnabled());
        EXPECT_FALSE(dialogControl(d, IDC_BROWSE_FOLDER)->isEnabled());
        EXPECT_EQ(folderBox(d)->text(), "/data/typed");
        clickControl(d, IDOK);
    });
    const Stored s = readSettings();
    EXPECT_EQ(s.folderOpt, 0u);
    // The folder is stored even in mode 0, so that the typed path is there again when the special
    // folder is next chosen.
    EXPECT_EQ(s.folder, u"/data/typed");
}

TEST_F(OptionsCommand, EveryChoiceIsReachedFromTheKeyboard)
{
    registerBothPlugins();
    runOptions([&](QDialog* d) {
        // The user's keys go to the focused control.
        auto press = [d](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // The focus widget is looked up at each press, because the press before may have moved
            // the focus.
            QTest::keyClick(d->focusWidget(), key, modifiers);
        };
        auto focused = [d] { return ui::dialogControlId(d->focusWidget()); };
        // Tab goes round every enabled tab stop, the folder group included.
        std::vector<int> visited;
        // Focus starts on the checked folder button, so the seventh Tab comes back to it. The
        // folder box, the browse button and the keep-folders box are disabled in this mode and are
        // passed over; they appear once the special folder is chosen below.
        for (int i = 0; i < 7; ++i) {
            press(Qt::Key_Tab);
            visited.push_back(focused());
        }
        EXPECT_EQ(visited, (std::vector<int>{IDOK, IDCANCEL, IDC_ENCODER, IDC_ENCODER_SETUP, IDC_DELETE_WAV,
                                             IDC_COPY_TAGS, IDC_SAME_AS_SOURCE}));
        // An arrow key chooses the other folder, as a click does.
        press(Qt::Key_Down);
        EXPECT_EQ(focused(), IDC_SPECIAL_FOLDER);
        EXPECT_TRUE(button(d, IDC_SPECIAL_FOLDER)->isChecked());
        EXPECT_FALSE(button(d, IDC_SAME_AS_SOURCE)->isChecked());
        EXPECT_TRUE(folderBox(d)->isEnabled());
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), IDC_FOLDER);
        QTest::keyClicks(folderBox(d), "/data/keys"); // Tab selected the old text
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), IDC_BROWSE_FOLDER);
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), IDC_KEEP_FOLDERS);
        press(Qt::Key_K, Qt::AltModifier);
        EXPECT_TRUE(button(d, IDC_KEEP_FOLDERS)->isChecked());
        // Access keys: the check boxes, the encoder list by its label, both folder choices.
        press(Qt::Key_D, Qt::AltModifier);
        EXPECT_TRUE(button(d, IDC_DELETE_WAV)->isChecked());
        press(Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(focused(), IDC_COPY_TAGS);
        // The setting was absent and so shown as on; the access key therefore switches it off, and
        // 0 is stored.
        EXPECT_FALSE(button(d, IDC_COPY_TAGS)->isChecked());
        press(Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(focused(), IDC_ENCODER);
        press(Qt::Key_Down); // the first plug-in, below "(WAV only)"
        press(Qt::Key_A, Qt::AltModifier);
        EXPECT_FALSE(folderBox(d)->isEnabled());
        press(Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(folderBox(d)->isEnabled());
        // Return works as OK although the focus is on a radio button. Alt+P came last, so the mode
        // stored is 1.
        press(Qt::Key_Return);
    });
    const Stored s = readSettings();
    EXPECT_EQ(s.folderOpt, 1u);
    EXPECT_EQ(s.folder, u"/data/keys");
    EXPECT_EQ(s.deleteWav, 1u);
    EXPECT_EQ(s.copyTags, 0u);
    EXPECT_EQ(s.keepFolders, 1u);
    EXPECT_EQ(s.encoder, QString(WAVORY_SECOND_NAME).toStdU16String());
}

TEST_F(OptionsCommand, CancelWritesNothing)
{
    registerBothPlugins();
    store(1, u"/data/out", u"Lame Encoder", 0);
    // Taken after the registration and store(), since both change the registry and the comparison
    // is to show just what the dialog did.
    const std::string before = fileBytes(registry);
    runOptions([&](QDialog* d) {
        clickControl(d, IDC_SAME_AS_SOURCE);
        clickControl(d, IDC_DELETE_WAV);
        chooseEntry(encoderList(d), WAVORY_SECOND_NAME);
        // The click on the source folder has disabled the box, so the text is set directly instead
        // of typed.
        folderBox(d)->setText("/elsewhere");
        clickControl(d, IDCANCEL);
    });
    // Comparing the whole file also catches a write to a value that Stored does not hold.
    EXPECT_EQ(fileBytes(registry), before);
}

TEST_F(OptionsCommand, BrowsingSetsTheFolderAndKeepsOtherChanges)
{
    registerBothPlugins();
    const QString chosen = QString::fromStdString(testenv::makeTempDir("chosen").string());
    // The chooser's answer, where an empty optional means cancelled, and the text the folder box
    // must show afterwards.
    struct Case {
        const char* name;
        std::optional<QUrl> answer;
        QString expected;
    };
    // The trash URL names no local folder, so it must leave the old path in place, just as
    // cancelling does.
    const Case cases[] = {
        {"a real folder", QUrl::fromLocalFile(chosen), chosen},
        {"a virtual folder", QUrl(QStringLiteral("trash:///")), QStringLiteral("/data/out")},
        {"cancelled", std::nullopt, QStringLiteral("/data/out")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the folder and the check box that the round before changed. The encoder is
        // left out, so from the second round on it is already "Lame Encoder" when the dialog
        // opens.
        store(1, u"/data/out", std::nullopt, 0);
        // Declared ahead of the chooser, which holds a reference to it. The script fills it in
        // before it clicks the browse button, so the chooser compares its owner with the open
        // dialog.
        QDialog* optionsDialog = nullptr;
        int asked = 0;
        shell::setFolderChooser([&](QWidget* chooserOwner, const QString& title) {
            ++asked;
            EXPECT_EQ(chooserOwner, optionsDialog);
            EXPECT_EQ(title, "Please choose a folder");
            return c.answer;
        });
        runOptions([&](QDialog* d) {
            optionsDialog = d;
            // The check box and the encoder are changed before browsing, so that the checks after
            // it show whether unsaved choices outlast the folder dialog.
            clickControl(d, IDC_DELETE_WAV);
            chooseEntry(encoderList(d), "Lame Encoder");
            clickControl(d, IDC_BROWSE_FOLDER);
            EXPECT_EQ(folderBox(d)->text(), c.expected);
            EXPECT_TRUE(button(d, IDC_DELETE_WAV)->isChecked());
            EXPECT_EQ(encoderList(d)->currentText(), "Lame Encoder");
            clickControl(d, IDOK);
        });
        EXPECT_EQ(asked, 1);
        const Stored s = readSettings();
        EXPECT_EQ(s.folder, c.expected.toStdU16String());
        EXPECT_EQ(s.deleteWav, 1u);
        EXPECT_EQ(s.encoder, u"Lame Encoder");
    }
}

TEST_F(OptionsCommand, SetupOpensThePluginsDialogOwnedByOptionsAndCancelDoesNotUndoIt)
{
    registerBothPlugins();
    store(std::nullopt, std::nullopt, u"Lame Encoder", std::nullopt);
    // A driver of its own, because runOptions expects exactly one dialog and here the plug-in's
    // opens on top of Options.
    testenv::ModalDriver driver;
    QDialog* optionsDialog = nullptr;
    driver
        .then([&](QDialog* d) {
            optionsDialog = d;
            clickControl(d, IDC_ENCODER_SETUP); // runs the plug-in's dialog below
            clickControl(d, IDCANCEL);
        })
        .then([&](QDialog* lame) {
            EXPECT_EQ(lame->windowTitle(), "Lame Encode Options");
            EXPECT_EQ(lame->parentWidget(), optionsDialog);
            auto* rates = static_cast<QComboBox*>(dialogControl(lame, 201));
            rates->setFocus();
            QTest::keyClick(rates, Qt::Key_Down);
            QTest::keyClick(rates, Qt::Key_Down);
            EXPECT_EQ(rates->currentText(), "256 KBps");
            clickControl(lame, IDOK);
        });
    runOptionsCommand(&owner);
    EXPECT_EQ(driver.dialogsSeen(), 2);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kLameKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD bps = 0;
    // The call takes the buffer's size in bytes through this variable, so it must be set
    // beforehand.
    DWORD size = sizeof bps;
    EXPECT_EQ(RegQueryValueExW(key, u"OutputBPS", nullptr, nullptr, reinterpret_cast<BYTE*>(&bps), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The entry "256 KBps" is stored in bits per second, as 256 times 1000. It is there although
    // Options was cancelled, because the plug-in's own OK wrote it.
    EXPECT_EQ(bps, 256000u);
    EXPECT_FALSE(readSettings().folderOpt); // Options itself was cancelled
}

} // namespace

// Page "More", naming and outputs that are there: the stored values show (a value out of range as
// the first entry), the example under the pattern follows each keystroke and the FAT check box, each
// control is reached by its access key, and OK stores the choices.
TEST_F(OptionsCommand, NamingExistingOutputAndReplayGainOnThePageMore)
{
    // The stored values and pattern of one round, and what each control must show for them.
    struct Case {
        std::vector<DwordValue> dwords;
        std::u16string pattern;
        bool safeShown;
        const char* existingShown;
        const char* gainShown;
        const char* exampleShown;
    };
    // In the last row 7 and 9 lie outside the lists and show the first entry. The 5 for SafeNames
    // shows as off, unlike CopyTags, where any value but 0 counts as on.
    const Case cases[] = {
        {{}, u"", false, "Add a number", "Off", "Each file keeps its own name: first light"},
        {{{AppSettings::SafeNames, 1}, {AppSettings::ExistingOutput, 1}, {AppSettings::ReplayGain, 2}},
         u"<artist>/<title>",
         true,
         "Skip the file",
         "Track and album",
         "For example: Ada Lark/First Light"},
        {{{AppSettings::SafeNames, 5}, {AppSettings::ExistingOutput, 7}, {AppSettings::ReplayGain, 9}},
         u"<year> <album>",
         false,
         "Add a number",
         "Off",
         "For example: 2021 North Roads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exampleShown);
        RegDeleteTreeW(HKEY_CURRENT_USER, AppSettings::KeyPath);
        WriteDwordValues(AppSettings::KeyPath, c.dwords);
        // The pattern is written in each round, so in the first row it is an empty string, which
        // makes the example say that files keep their names.
        WriteStringValues(AppSettings::KeyPath, {{AppSettings::NamePattern, c.pattern}});
        runOptions([&](QDialog* d) {
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
            auto* edit = static_cast<QLineEdit*>(dialogControl(d, IDC_NAME_PATTERN));
            auto* example = static_cast<QLabel*>(dialogControl(d, IDC_NAME_EXAMPLE));
            auto* existing = static_cast<QComboBox*>(dialogControl(d, IDC_EXISTING_OUTPUT));
            auto* gain = static_cast<QComboBox*>(dialogControl(d, IDC_REPLAY_GAIN));
            ASSERT_TRUE(edit && example && existing && gain);
            ASSERT_TRUE(edit->isVisible());
            EXPECT_EQ(edit->text(), QString::fromStdU16String(c.pattern));
            EXPECT_EQ(example->text(), QString::fromLatin1(c.exampleShown));
            EXPECT_EQ(button(d, IDC_SAFE_NAMES)->isChecked(), c.safeShown);
            EXPECT_EQ(entries(existing), QStringList({"Add a number", "Skip the file"}));
            EXPECT_EQ(existing->currentText(), QString::fromLatin1(c.existingShown));
            EXPECT_EQ(entries(gain), QStringList({"Off", "Track", "Track and album"}));
            EXPECT_EQ(gain->currentText(), QString::fromLatin1(c.gainShown));

            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_T, Qt::AltModifier);
            EXPECT_EQ(d->focusWidget(), edit);
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("<album>: <track>"));
            // The rounds start with the box on or off. Clearing it first gives both the same
            // start, so the next click is known to switch it on.
            if (button(d, IDC_SAFE_NAMES)->isChecked())
                clickControl(d, IDC_SAFE_NAMES);
            // The sample's album and track fill the pattern: "<album>: <track>" gives "North
            // Roads: 03". With the box on, the colon becomes an underscore, while the slash of the
            // second row's pattern stays, as it parts folder and file.
            EXPECT_EQ(example->text(), "For example: North Roads: 03");
            clickControl(d, IDC_SAFE_NAMES);
            EXPECT_EQ(example->text(), "For example: North Roads_ 03");
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_X, Qt::AltModifier);
            EXPECT_EQ(d->focusWidget(), existing);
            chooseEntry(existing, QStringLiteral("Skip the file"));
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_G, Qt::AltModifier);
            EXPECT_EQ(d->focusWidget(), gain);
            chooseEntry(gain, QStringLiteral("Track"));
            clickControl(d, IDOK);
        });
        std::vector<DwordValue> dwords;
        ReadDwordValues(AppSettings::KeyPath, dwords);
        std::vector<StringValue> strings;
        ReadStringValues(AppSettings::KeyPath, strings);
        const auto pattern = FindValue(strings, AppSettings::NamePattern);
        ASSERT_NE(pattern, strings.end());
        // The colon is still there although the box is on: the replacement shows in the example
        // and does not alter the stored pattern.
        EXPECT_EQ(pattern->value, u"<album>: <track>");
        // The numbers are the positions in the lists: "Skip the file" and "Track" are both second
        // and so stored as 1, as is the checked box.
        for (const auto& [name, value] :
             {std::pair{AppSettings::SafeNames, 1u}, std::pair{AppSettings::ExistingOutput, 1u},
              std::pair{AppSettings::ReplayGain, 1u}}) {
            const auto it = FindValue(dwords, name);
            ASSERT_NE(it, dwords.end());
            EXPECT_EQ(it->value, value);
        }
    }
}
