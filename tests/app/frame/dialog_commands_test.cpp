// The small commands and dialogs as the main frame runs them: routing, owners, the web pages and
// the start-up advertisement.

#include "app/dialogs/web_pages.h"
#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "app/list/file_entry.h"
#include "platform/shell/open_url.h"
#include "platform/ui/messagebox.h"
#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "resources/web_addresses.h"
#include "settings/app_settings.h"
#include "support/event_pump.h"
#include "support/modal_driver.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using testenv::clickControl;

namespace {

// Drives a live main frame through WM_COMMAND messages, keys and mouse clicks, and checks the
// rows, dialogs, message boxes and opened URLs that result. SetUp installs a recording URL opener
// before it creates the frame, and tests of single commands stop the advertisement's timer before
// they do anything else. Settings in the registry, the URL opener and the message box sink are
// shared beyond one test, so a test writes the settings it needs and puts the sink back.
// FailingDesktopOpener replaces the desktop's opener program for the one test that goes through
// the real launch path.
class DialogCommands : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite, not for each test: settings written by one test are still there
        // for the next.
        testenv::useFreshRegistry();
        registerWavoryResources();
    }
    void SetUp() override
    {
        shell::setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // Started before the frame exists, so the delay measured for the advertisement cannot come
        // out shorter than its timer's wait.
        clock.start();
        // Has to come from new, because destroying the window deletes the object.
        frame = new CMainFrame;
        app.m_pMainWnd = frame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        frame->ShowWindow(SW_SHOW);
        // Kept apart from the pointer, so TearDown can ask whether the window still exists without
        // touching a frame that may have been deleted.
        handle = frame->GetSafeHwnd();
    }
    void TearDown() override
    {
        if (IsWindow(handle))
            frame->DestroyWindow(); // deletes the frame
        // The application object outlives the frame by a little and must not keep a pointer to it.
        app.m_pMainWnd = nullptr;
        shell::setUrlOpener({});
    }

    // The tests of single commands keep the advertisement away.
    void withoutAdvertisement() { frame->KillTimer(ADVERT_TIMER_ID); }
    // SendMessage returns only after the command has been handled, so a modal dialog it opens is
    // closed again by the next line of the test. A zero high word marks the command as coming from
    // a menu.
    void command(UINT id) { SendMessageW(handle, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0); }
    CConvertList& list() { return frame->m_wndView.m_list; }
    // The flag holds for the whole call; a list with selected and unselected rows takes two calls.
    void addRows(const std::vector<const char16_t*>& states, bool selected)
    {
        for (const char16_t* state : states) {
            const int row = list().InsertItem(LVIF_TEXT, list().GetItemCount(), QStringLiteral("a.ogg"), 0, 0, 0, 0);
            list().SetItemText(row, ColumnStats, QString::fromUtf16(state));
            if (selected)
                list().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    CWavoryApp app;
    CMainFrame* frame = nullptr;
    HWND handle = nullptr;
    std::vector<QUrl> opened;
    QElapsedTimer clock;
};

TEST_F(DialogCommands, WebCommandsOpenTheMakersPages)
{
    withoutAdvertisement();
    command(ID_VISIT_MAKER);
    command(ID_VISIT_SECOND_SITE);
    command(ID_FIND_UPDATES);
    // The vectors are compared in order, so each command has to open its own page and nothing
    // else.
    const std::vector<QUrl> expected{QUrl(QString::fromUtf16(kMakerHomePage)), QUrl(QString::fromUtf16(kSecondSite)),
                                     QUrl(QString::fromUtf16(kUpdatesPage))};
    EXPECT_EQ(opened, expected);
    // The top-level name .example is reserved and belongs to no real site.
    for (const QUrl& url : opened)
        EXPECT_TRUE(url.host().endsWith(".example")) << url.toString().toStdString();
}

TEST_F(DialogCommands, WithNoBrowserThePageCommandsSaySoAndNameTheAddress)
{
    withoutAdvertisement();
    // Records the address but reports failure, so the attempt and the complaint can both be
    // checked.
    shell::setUrlOpener([this](const QUrl& url) {
        opened.push_back(url);
        return false;
    });
    std::vector<ui::MessageBoxRecord> boxes;
    ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        boxes.push_back(box);
        return IDOK;
    });
    // The order matters: index i ties together the command, the opened URL, the box and the entry
    // in addresses below.
    const UINT commands[] = {ID_VISIT_MAKER, ID_VISIT_SECOND_SITE, ID_FIND_UPDATES, ID_HELP_FINDER};
    for (UINT id : commands)
        command(id);
    // Put back ahead of the asserts: a failing ASSERT leaves the test at once, and the sink would
    // go on pointing at the local vector.
    ui::setMessageBoxSink(previous);

    ASSERT_EQ(opened.size(), 4u);
    ASSERT_EQ(boxes.size(), 4u);
    // The guide's full path depends on where the share folder lies, so it is taken from what was
    // opened and only its end is checked.
    const QString addresses[] = {QString::fromUtf16(kMakerHomePage), QString::fromUtf16(kSecondSite),
                                 QString::fromUtf16(kUpdatesPage), opened[3].toLocalFile()};
    EXPECT_TRUE(addresses[3].endsWith("share/wavory/help/index.html"));
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(commands[i]);
        EXPECT_EQ(QString::fromStdU16String(boxes[i].text), browserNotStartedMessage(addresses[i]));
        // The line above compares with the program's own message function; this one makes sure
        // that the message really contains the address.
        EXPECT_TRUE(QString::fromStdU16String(boxes[i].text).contains(addresses[i]));
        EXPECT_EQ(boxes[i].caption, u"Wavory");
        EXPECT_EQ(boxes[i].owner, handle);
    }
}

TEST_F(DialogCommands, TheKeyShownBesideHelpTopicsOpensTheUserGuide)
{
    withoutAdvertisement();
    QAction* helpTopics = frame->findCommandAction(ID_HELP_FINDER);
    ASSERT_NE(helpTopics, nullptr);
    // Menu text is the label, a tab and the shortcut, so section 1 is the part after the tab.
    const QString shown = helpTopics->text().section(u'\t', 1);
    EXPECT_EQ(shown, "F1");
    const QKeySequence keys(shown);
    // The key pressed is the one parsed from the menu text, so label and working shortcut cannot
    // drift apart. A text that names no key would give a count of 0.
    ASSERT_EQ(keys.count(), 1);
    frame->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->widget()));
    QTest::keySequence(frame->widget()->windowHandle(), keys);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("share/wavory/help/index.html"));
}

TEST_F(DialogCommands, ClearRemovesRowsInEveryStateWithoutAsking)
{
    withoutAdvertisement();
    // Has no handlers queued; it is here to count, and a question before clearing would raise the
    // count above 0.
    testenv::ModalDriver noDialogs;
    using namespace item_state;
    // Eight unselected rows in different states and one selected row: neither a row's state nor
    // the selection may keep it in the list.
    addRows({kConvert, kDontConvert, kRunning, kEncoding, kDone, kFailed, kSkip, kCancel}, false);
    addRows({kDontConvert}, true);
    command(ID_CLEAR);
    EXPECT_EQ(list().GetItemCount(), 0);
    command(ID_CLEAR); // an empty list stays empty
    EXPECT_EQ(noDialogs.dialogsSeen(), 0);
}

TEST_F(DialogCommands, SelectAllByItsShortcutSelectsEveryRow)
{
    withoutAdvertisement();
    std::vector<const char16_t*> states(1000, item_state::kConvert);
    addRows(states, false);
    frame->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame->widget()));
    // Sent to the top-level window and not to the list, so the frame's shortcut handling has to
    // find the command.
    QTest::keyClick(frame->widget()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    int selected = 0;
    for (int row = list().GetNextItem(-1, LVNI_SELECTED); row != -1; row = list().GetNextItem(row, LVNI_SELECTED))
        ++selected;
    EXPECT_EQ(selected, 1000);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == list().widget() || list().widget()->isAncestorOf(focus));
}

TEST_F(DialogCommands, SetStatsOptionsAndAboutAreOwnedByTheMainWindow)
{
    withoutAdvertisement();
    addRows({item_state::kDone, item_state::kFailed}, true);
    testenv::ModalDriver driver;
    // Handlers are used up in the order the dialogs open, so they have to match the order of the
    // commands below.
    driver
        .then([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Set stats for selected files");
            EXPECT_EQ(d->parentWidget(), frame->widget());
            clickControl(d, IDOK);
        })
        .then([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Options");
            EXPECT_EQ(d->parentWidget(), frame->widget());
            clickControl(d, IDCANCEL);
        })
        .then([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "About Wavory");
            EXPECT_EQ(d->parentWidget(), frame->widget());
            clickControl(d, IDOK);
        });
    command(ID_SET_STATS);
    // The dialog was confirmed untouched, so both selected rows take the choice it opens with.
    EXPECT_EQ(list().GetItemText(0, ColumnStats), "convert");
    EXPECT_EQ(list().GetItemText(1, ColumnStats), "convert");
    command(ID_OPTIONS);
    command(ID_APP_ABOUT); // the application's command
    EXPECT_EQ(driver.dialogsSeen(), 3);
}

TEST_F(DialogCommands, AdvertisementOpensOnceAboutTwoSecondsAfterStartWhileMessagesFlow)
{
    // Written by the worker and read by the timer on the main thread, hence atomic.
    std::atomic<int> added{0};
    // Lives outside the handler because it can be joined only after the dialog has ended.
    std::thread worker;
    qint64 shownAt = -1;
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        shownAt = clock.elapsed();
        EXPECT_EQ(d->windowTitle(), "Visit Quorvane Technology for more useful products ...");
        EXPECT_EQ(d->parentWidget(), frame->widget());
        EXPECT_EQ(d->size(), QSize(400, 400));
        // A worker adds rows through the list's sent messages, as a batch does: they run only if
        // the dialog's own loop dispatches the frame's messages. The dialog closes once they have.
        worker = std::thread([&] {
            for (int i = 0; i < 50; ++i) {
                list().InsertItem(LVIF_TEXT, i, QStringLiteral("b.ogg"), 0, 0, 0, 0);
                // Counted after the insert has returned, so 50 means that 50 inserts were carried
                // out.
                ++added;
            }
        });
        // Polls instead of waiting, since blocking here would stop the loop that the worker's
        // inserts need. The dialog owns the timer, so no tick can reach a deleted dialog.
        auto* poll = new QTimer(d);
        QObject::connect(poll, &QTimer::timeout, d, [d, &added] {
            if (added == 50)
                d->close();
        });
        poll->start(20);
    });
    // Seeing the dialog is not enough: the wait goes on until no modal window is left, for 20
    // seconds at the most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.dialogsSeen() == 1 && !QApplication::activeModalWidget(); }, 20000));
    // A dialog that never opened leaves the thread unstarted, and joining such a thread would
    // throw.
    if (worker.joinable())
        worker.join();
    EXPECT_EQ(added, 50);
    EXPECT_EQ(list().GetItemCount(), 50);
    // Allows 100 ms below the two seconds and a wide margin above for a slow machine. If the
    // dialog never opened, shownAt is still -1 and fails here.
    EXPECT_GE(shownAt, 1900);
    EXPECT_LT(shownAt, 8000);
    // Never again: its timer is gone.
    EXPECT_FALSE(frame->KillTimer(ADVERT_TIMER_ID));
    EXPECT_EQ(driver.dialogsSeen(), 1);
}

} // namespace

// Open Output Folder: the selected row's output folder, else the output folder setting, opened in
// the file manager; a message says why when there is no folder, it does not exist, or nothing
// opens it. A double-click on a converted row opens its folder too.
TEST_F(DialogCommands, OpenOutputFolderOpensTheRowsOrTheChosenFolderAndSaysWhyNot)
{
    withoutAdvertisement();
    std::vector<QString> said;
    ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        said.push_back(QString::fromStdU16String(box.text));
        return IDOK;
    });
    const QString out = QString::fromStdString(testenv::makeTempDir("chosen-out").string());
    const QString sources = QString::fromStdString(testenv::makeTempDir("sources").string());
    auto useFolder = [](DWORD folderOpt, const QString& folder) {
        // Wipes the key first, so no value from an earlier case or test is mixed in. Option 0 puts
        // output beside the sources, option 1 uses the given folder.
        RegDeleteTreeW(HKEY_CURRENT_USER, AppSettings::KeyPath);
        WriteDwordValues(AppSettings::KeyPath, {{AppSettings::FolderOpt, folderOpt}});
        WriteStringValues(AppSettings::KeyPath, {{AppSettings::Folder, folder.toStdU16String()}});
    };

    // Beside the sources, and no row selected: there is no one folder to open.
    useFolder(0, out);
    command(ID_OPEN_OUTPUT_FOLDER);
    ASSERT_EQ(said.size(), 1u);
    // The folder is stored in the settings, but with option 0 it does not count.
    EXPECT_TRUE(said[0].startsWith("No output folder is chosen")) << said[0].toStdString();
    EXPECT_TRUE(opened.empty());

    useFolder(1, out);
    command(ID_OPEN_OUTPUT_FOLDER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(out));

    // This subfolder is never created. The command must not pass it to the opener: opened grows
    // only to 2 in the next case.
    useFolder(1, out + "/gone");
    command(ID_OPEN_OUTPUT_FOLDER);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "The folder " + out + "/gone does not exist yet: nothing has been written there.");

    // A selected row: the folder its output goes into, here beside its source.
    useFolder(0, out);
    // No such file is written to the temporary folder; for this command only the folder part of
    // the path matters.
    ASSERT_TRUE(list().AddFileRow(sources + "/a.ogg"));
    list().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    command(ID_OPEN_OUTPUT_FOLDER);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(sources));

    // Double-clicks: a row still to convert opens nothing, a converted one its folder.
    auto* view = qobject_cast<QAbstractItemView*>(list().widget());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 1; })); // the view learns of the row
    // In viewport coordinates, which is why the clicks go to the viewport. It can be used twice,
    // as only the row's status text changes in between.
    const QPoint onRow = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(opened.size(), 2u);
    // The status text alone makes the row count as converted; no conversion has to run.
    list().SetItemText(0, ColumnStats, QString::fromUtf16(item_state::kDone));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onRow);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(sources));

    // Nothing can open folders.
    shell::setUrlOpener([](const QUrl&) { return false; });
    command(ID_OPEN_OUTPUT_FOLDER);
    ASSERT_EQ(said.size(), 3u);
    // The row is still selected, so its own folder is named and not the one in the settings.
    EXPECT_EQ(said[2], "No program could open the folder " + sources + ".");
    ui::setMessageBoxSink(previous);
}

namespace {

// PATH holds only an xdg-open that notes what it was asked to open and exits with code, for a test's
// life.
class FailingDesktopOpener {
public:
    // PATH is saved in the initializer list, before the body overwrites it.
    explicit FailingDesktopOpener(int code) : m_dir(testenv::makeTempDir("xdg-open")), m_path(qgetenv("PATH"))
    {
        const std::filesystem::path script = m_dir / "xdg-open";
        // The script adds its first argument as a line to the file "asked" and then exits with the
        // given code. It works with PATH cut down to one folder because the shell is named by its
        // full path and echo is built into it.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << (m_dir / "asked").string() << "'\nexit " << code
                              << "\n";
        // The temporary stream has closed by now, so the script is complete on disk; without the
        // execute permission it could not be started.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // Replaces PATH instead of extending it, so that no real opener can be found once this one
        // has failed.
        qputenv("PATH", QByteArray::fromStdString(m_dir.string()));
    }
    // The environment belongs to the whole process, so later tests would otherwise run with the
    // shortened PATH.
    ~FailingDesktopOpener() { qputenv("PATH", m_path); }
    // What it was asked to open, in order.
    QStringList asked() const
    {
        // The file exists only after the first run of the script; until then the result is an
        // empty list. Skipping empty parts drops the piece after the last newline.
        QFile file(QString::fromStdString((m_dir / "asked").string()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

private:
    std::filesystem::path m_dir;
    QByteArray m_path;
};

} // namespace

// The desktop's own opener, failing: each command says so in a box naming what it could not open.
TEST_F(DialogCommands, WhenTheDesktopsOpenerFailsABoxNamesTheAddressOrFolder)
{
    withoutAdvertisement();
    // Removes the fixture's recorder, so the commands go through to the desktop's xdg-open.
    shell::setUrlOpener({});
    const QString out = QString::fromStdString(testenv::makeTempDir("opener-out").string());
    // Option 1 makes the folder command use the setting, so no row has to be selected.
    WriteDwordValues(AppSettings::KeyPath, {{AppSettings::FolderOpt, 1}});
    WriteStringValues(AppSettings::KeyPath, {{AppSettings::Folder, out.toStdU16String()}});
    // Exits with a nonzero code, which is how a program reports failure.
    FailingDesktopOpener opener(3);
    std::vector<QString> said;
    ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        said.push_back(QString::fromStdU16String(box.text));
        return IDOK;
    });
    const QString guide = wavoryShareDir() + "/help/index.html";
    // The guide and the folder reach xdg-open as plain paths, not as file URLs; the web page goes
    // as its address.
    const struct {
        UINT command;
        QString target; // as xdg-open is given it
        QString message;
    } cases[] = {
        {ID_VISIT_MAKER, QString::fromUtf16(kMakerHomePage),
         browserNotStartedMessage(QString::fromUtf16(kMakerHomePage))},
        {ID_HELP_FINDER, guide, browserNotStartedMessage(guide)},
        {ID_OPEN_OUTPUT_FOLDER, out, "No program could open the folder " + out + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t before = said.size();
        command(c.command);
        // The opener's failure is known only once that program has exited, so the box may come
        // after the command has returned; events are pumped until it does.
        ASSERT_TRUE(testenv::pumpUntil([&] { return said.size() > before; }));
        EXPECT_EQ(said.back(), c.message);
        // value() gives an empty string when the line is missing, so the check fails cleanly
        // instead of reading past the end.
        EXPECT_EQ(opener.asked().value(static_cast<int>(before)), c.target);
    }
    ui::setMessageBoxSink(previous);
}
