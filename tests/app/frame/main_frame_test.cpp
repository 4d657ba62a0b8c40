/*
 * Drives the main window through Qt actions, window messages and events, and reads the results
 * back from its widgets. The TEST_F cases get a loaded frame, its handle and an application from
 * the fixture, while the WavoryStartUp cases build their own CWavoryApp and call InitInstance
 * after setting up a fresh registry and the resources. Much of the state is brought up to date by
 * the event loop, so a test acts, pumps events until a condition holds and then compares. Cases
 * that plant state, such as a search thread or a URL opener, take it out again before the objects
 * it refers to go out of scope.
 */
#include "app/frame/main_frame.h"
#include "engine/batch/batch_test_access.h"
#include "app/frame/wavory_app.h"
#include "app/list/file_entry.h"
#include "platform/shell/open_url.h"
#include "platform/ui/resources.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "support/event_pump.h"
#include "support/frame_fixture.h"
#include "support/test_environment.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

namespace {

// Counts the advertisements instead of showing one.
class TestFrame : public CMainFrame {
public:
    int advertisements = 0;

protected:
    void showAdvertisement() override { ++advertisements; }
};

class MainFrameTest : public testenv::FrameFixture<TestFrame> {
protected:
    // Tests that destroy the frame ask about this handle afterwards instead of touching the frame
    // pointer.
    HWND hwnd() const { return handle; }

    QMainWindow* window() const { return frame->mainWindow(); }
    // The title is given with its ampersand, as in "&View", because that is the text the menu
    // carries.
    QMenu* menu(const char* title) const { return frame->findMenu(QString::fromUtf8(title)); }
};

TEST_F(MainFrameTest, MenuHasEveryItemWithItsCommandInOrder)
{
    // A null text stands for a separator, whose id of 0 is not compared.
    struct Item {
        const char* text;
        UINT id;
    };
    const std::pair<const char*, std::vector<Item>> expected[] = {
        {"&File",
         {{"&Add File(s) ...", 32771},
          {"A&dd Folder ...", 32772},
          {"&Clear", 32778},
          {"&Select All\tCtrl+A", 32786},
          {nullptr, 0},
          {"S&et Stats", 32777},
          {nullptr, 0},
          {"&Begin Convert", 32775},
          {"S&top Convert", 32776},
          {nullptr, 0},
          {"&Options", 32774},
          {"Open Output &Folder", 32792},
          {nullptr, 0},
          {"E&xit", 57665}}},
        {"&Edit", {{"&Remove\tDel", 32793}, {"Clear &Finished", 32794}}},
        {"&View", {{"&Tool Bar", 59392}, {"&Status Bar", 59393}}},
        {"&Help",
         {{"&Help Topics\tF1", 57667},
          {nullptr, 0},
          {"&Visit Quorvane Technology ...", 32789},
          {"V&isit WWW.WAVETOOLS.EXAMPLE ...", 32790},
          {"&Find Updates ...", 32791},
          {nullptr, 0},
          {"&About ...", 57664}}},
    };
    QList<QAction*> top = window()->menuBar()->actions();
    // The sizes are asserted, not just expected, because the loops below index both lists with one
    // counter; a shorter menu would be read past its end.
    ASSERT_EQ(top.size(), std::ssize(expected));
    for (int m = 0; m < std::ssize(expected); ++m) {
        EXPECT_EQ(top[m]->text(), QString::fromUtf8(expected[m].first));
        QList<QAction*> items = top[m]->menu()->actions();
        const auto& want = expected[m].second;
        ASSERT_EQ(items.size(), qsizetype(want.size())) << expected[m].first;
        for (size_t i = 0; i < want.size(); ++i) {
            if (!want[i].text) {
                EXPECT_TRUE(items[i]->isSeparator()) << i;
                continue;
            }
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(want[i].text));
            // The action carries its command id as its data, so a text paired with the wrong
            // command fails here even when the order of the texts is right.
            EXPECT_EQ(items[i]->data().toUInt(), want[i].id);
        }
    }
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Wavory"));
}

TEST_F(MainFrameTest, ToolbarHasSevenButtonsWithImagesPromptsAndTooltips)
{
    // Both arrays follow the button order and share one index: entry 3, for example, is command
    // 32777 with the tip "Stats". The order differs from the File menu's, where 32777 comes after
    // 32786.
    const UINT order[] = {32771, 32772, 32778, 32777, 32775, 32776, 32774};
    const char* tips[] = {"Add Files", "AddFolder", "Clear", "Stats", "Begin", "Stop", "Options"};
    QList<QAction*> buttons = frame->m_wndToolBar.toolBar()->actions();
    ASSERT_EQ(buttons.size(), 7);
    EXPECT_EQ(frame->m_wndToolBar.toolBar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(frame->m_toolbarImages.GetImageCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buttons[i]->data().toUInt(), order[i]);
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_FALSE(buttons[i]->icon().isNull());
        // The menu item and the button are one action.
        EXPECT_EQ(frame->findCommandAction(order[i]), buttons[i]);
    }
    // Magenta is the transparent colour: the corner of the first picture is background.
    QImage first = frame->m_toolbarImages.GetSafeHandle()->pixmap(0).toImage();
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    // A pixel inside the picture must stay fully opaque; without this check an image that had
    // become transparent throughout would pass the corner test.
    EXPECT_EQ(qAlpha(first.pixel(10, 12)), 255);
    EXPECT_EQ(frame->findCommandAction(32771)->statusTip(), QStringLiteral("Add one or more file(s) to list"));
    EXPECT_EQ(frame->findCommandAction(32789)->statusTip(), QStringLiteral("Visit https://www.quorvane.example/"));
}

TEST_F(MainFrameTest, StatusBarShowsASpaceWhenIdleAndThePromptOnHover)
{
    frame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(testenv::pumpUntil([&] { return frame->m_wndStatusBar.GetPaneText(0) == QStringLiteral(" "); }));
    // As the pointer entering the toolbar button does.
    frame->findCommandAction(ID_BEGIN_CONVERT)->showStatusText(frame->m_wndToolBar.buttonWidget(ID_BEGIN_CONVERT));
    // showStatusText sends a status tip event to the button's widget, and the prompt reaches pane
    // 0 only if that event travels up to the main window.
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), QStringLiteral("Start conversion"));
    // Clearing the message stands for the pointer leaving the button; the idle text, a single
    // space and not an empty string, has to come back.
    window()->statusBar()->clearMessage();
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), QStringLiteral(" "));
}

TEST_F(MainFrameTest, BatchAndSearchStateEnableMenuItemsAndButtonsTogether)
{
    const UINT batchCommands[] = {32771, 32772, 32775, 32777, 32778};
    struct Case {
        bool converting;
        bool searching;
        bool batchEnabled;
        bool stopEnabled;
    };
    // The five batch commands need both states to be false, while Stop follows converting alone.
    // With a search and no batch, the third case, both groups are therefore disabled.
    const Case cases[] = {{false, false, true, false},
                          {true, false, false, true},
                          {false, true, false, false},
                          {true, true, false, true}};
    // This thread is never started. Its address is enough, as the test uses a non-null
    // m_searchThread to mean that a search is running.
    QThread search;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.converting ? "batch " : "") + (c.searching ? "search" : ""));
        BatchTestAccess::setConverting(frame->batch(), c.converting);
        frame->m_searchThread = c.searching ? &search : nullptr;

        // Toolbar buttons follow when the event loop is next idle.
        auto buttonsFollow = [&] {
            // One button out of step makes the whole condition false, so the wait ends once all
            // five batch buttons and Stop agree with the case.
            for (UINT id : batchCommands)
                if (frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(id) != c.batchEnabled)
                    return false;
            return frame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_STOP_CONVERT) == c.stopEnabled;
        };
        EXPECT_TRUE(testenv::pumpUntil(buttonsFollow));

        // Menu items follow before the menu opens.
        emit menu("&File")->aboutToShow();
        for (UINT id : batchCommands)
            EXPECT_EQ(frame->findCommandAction(id)->isEnabled(), c.batchEnabled) << id;
        EXPECT_EQ(frame->findCommandAction(ID_STOP_CONVERT)->isEnabled(), c.stopEnabled);
        EXPECT_TRUE(frame->findCommandAction(ID_APP_EXIT)->isEnabled());
    }
    // Both planted states are undone before the test returns; otherwise the frame, which belongs
    // to the fixture, would keep a pointer to the local thread after its destruction.
    BatchTestAccess::setConverting(frame->batch(), false);
    frame->m_searchThread = nullptr;
}

TEST_F(MainFrameTest, ViewMenuHidesBarsWithCheckMarksAndTheListGrows)
{
    frame->ShowWindow(SW_SHOW);
    QWidget* list = frame->m_wndView.m_list.widget();
    // The height taken below is the baseline for the growth check, so the list must first have
    // been shown and laid out.
    ASSERT_TRUE(testenv::pumpUntil([&] { return list->isVisible() && list->height() > 0; }));
    QMenu* view = menu("&View");
    QAction* toolBarItem = frame->findCommandAction(ID_VIEW_TOOLBAR);
    QAction* statusBarItem = frame->findCommandAction(ID_VIEW_STATUS_BAR);
    // The check marks are brought up to date when the menu is about to open, so the signal is sent
    // before each look at them; no menu has to appear on the screen.
    emit view->aboutToShow();
    EXPECT_TRUE(toolBarItem->isChecked());
    EXPECT_TRUE(statusBarItem->isChecked());
    const int listHeight = list->height();

    toolBarItem->trigger();
    statusBarItem->trigger();
    // The frame lays itself out again when the event loop turns.
    EXPECT_TRUE(testenv::pumpUntil([&] { return list->height() > listHeight; }));
    emit view->aboutToShow();
    EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
    EXPECT_FALSE(frame->m_wndStatusBar.IsWindowVisible());
    EXPECT_FALSE(toolBarItem->isChecked());
    EXPECT_FALSE(statusBarItem->isChecked());

    // The toolbar alone is brought back, which shows that the two bars are switched independently
    // and that the same action both hides and shows.
    toolBarItem->trigger();
    EXPECT_TRUE(testenv::pumpUntil([&] { return frame->m_wndToolBar.IsWindowVisible(); }));
    emit view->aboutToShow();
    EXPECT_TRUE(frame->m_wndToolBar.IsWindowVisible());
    EXPECT_TRUE(toolBarItem->isChecked());
}

TEST_F(MainFrameTest, AdvertisementTimerFiresOnceAboutTwoSecondsAfterCreation)
{
    ASSERT_TRUE(testenv::pumpUntil([&] { return frame->advertisements > 0; }, 6000));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceLoad.elapsed(), ADVERT_TIMER_PERIOD_MS * 95 / 100);
    // The wait ends at the first count above zero, so a value of exactly 1 also rules out two
    // calls within the same round of events.
    EXPECT_EQ(frame->advertisements, 1);
    // The handler killed the timer: there is none left, so no second tick can come.
    EXPECT_FALSE(frame->KillTimer(ADVERT_TIMER_ID));
}

TEST_F(MainFrameTest, HelpCommandsOpenTheUserGuide)
{
    std::vector<QUrl> opened;
    // The opener records the address and reports success, so no browser is started. It holds a
    // reference to the local vector and must not outlive this test.
    shell::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
        frame->SendMessage(WM_COMMAND, id);
    // The opener is reset before the assertions: a failing ASSERT returns at once and would leave
    // a callback that refers to a destroyed vector.
    shell::setUrlOpener({});
    ASSERT_EQ(opened.size(), 4u);
    for (const QUrl& url : opened) {
        EXPECT_TRUE(url.isLocalFile());
        // Only the end of the path is compared, so the test does not depend on the directory that
        // share stands in.
        EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("share/wavory/help/index.html")));
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
    }
}

TEST_F(MainFrameTest, ExitGoesThroughTheApplicationAndClosesTheFrame)
{
    // The frame is registered as the application's main window by hand, so that the last check can
    // see the pointer being cleared when the frame goes.
    app.m_pMainWnd = frame;
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    // There is no pumping here: the window must be gone by the time SendMessage returns. The close
    // button test below allows the event loop to finish the work.
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, CloseButtonDestroysTheFrame)
{
    frame->ShowWindow(SW_SHOW);
    window()->close(); // as the window manager's close button
    EXPECT_TRUE(testenv::pumpUntil([&] { return !IsWindow(handle); }));
}

TEST(WavoryStartUp, InitInstanceShowsTheFrameWithTitleAndIcon)
{
    // The registry and the resources are set up before InitInstance, which creates the frame and
    // gives it its title and icon.
    testenv::useFreshRegistry();
    registerWavoryResources();
    CWavoryApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowText(), QStringLiteral("Wavory"));
    EXPECT_FALSE(frame->mainWindow()->windowIcon().isNull());
    EXPECT_EQ(frame->m_wndView.m_list.GetItemCount(), 0);
    // The frame is not used after this call; the application's pointer must be null before
    // ExitInstance runs.
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    app.ExitInstance();
}

} // namespace

namespace {

// The program's arguments join the list: files as Add File(s) adds them (a relative path from the
// working folder, a missing file as a row of 0 KB), folders searched as Add Folder searches them.
TEST(WavoryStartUp, PathsOnTheCommandLineJoinTheList)
{
    testenv::useFreshRegistry();
    registerWavoryResources();
    const std::filesystem::path dir = testenv::makeTempDir("command-line");
    for (const char* name : {"here.ogg", "album/one.flac", "album/two.mp3"}) {
        // The parent is created for each name, as "album/one.flac" needs its folder first. For
        // "here.ogg" the parent is dir itself, and creating an existing directory is no error.
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << "x";
    }
    const QString root = QString::fromStdString(dir.string());
    const QString before = QDir::currentPath();
    // The working folder is root while InitInstance runs and is put back right after it, so
    // "here.ogg" has to be resolved during that call.
    ASSERT_TRUE(QDir::setCurrent(root));
    CWavoryApp app;
    app.m_pathsToAdd = {QStringLiteral("here.ogg"), root + "/album", root + "/gone.wav"};
    ASSERT_TRUE(app.InitInstance());
    QDir::setCurrent(before);
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CConvertList& list = frame->m_wndView.m_list;
    // Both conditions are needed: the two named files alone give 2 rows, and the album folder
    // brings the other 2 by way of the search thread.
    ASSERT_TRUE(testenv::pumpUntil([&] { return !frame->m_searchThread.load() && list.GetItemCount() == 4; }));
    QStringList rows;
    // The Folder text ends in a slash, so joining the two cells gives the full path, such as root
    // + "/" + "here.ogg".
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows << list.GetItemText(row, ColumnFolder) + list.GetItemText(row, ColumnFilename);
    // The missing gone.wav comes before the album's tracks although it was named after the folder:
    // files are added first, and the search's finds follow.
    EXPECT_EQ(rows,
              QStringList({root + "/here.ogg", root + "/gone.wav", root + "/album/one.flac", root + "/album/two.mp3"}));
    frame->DestroyWindow();
    app.ExitInstance();
}

// Maximizing gives the room gained to the "Folder" column; restoring takes it back.
TEST_F(MainFrameTest, MaximizingWidensTheFolderColumn)
{
    CConvertList& list = frame->m_wndView.m_list;
    window()->setGeometry(20, 20, 500, 300);
    frame->ShowWindow(SW_SHOW);
    // A list narrower than the 500 pixel window shows that the geometry has taken effect; the
    // widths read next are the baseline for both comparisons.
    ASSERT_TRUE(testenv::pumpUntil([&] { return list.widget()->width() > 0 && list.widget()->width() < 500; }));
    const int normal = list.GetColumnWidth(ColumnFolder);
    const int normalWidth = list.widget()->width();
    window()->showMaximized();
    // The list's growth and the column's are awaited separately, since the column may follow in a
    // later round of events.
    ASSERT_TRUE(testenv::pumpUntil([&] { return list.widget()->width() > normalWidth; }));
    ASSERT_TRUE(testenv::pumpUntil([&] { return list.GetColumnWidth(ColumnFolder) > normal; }));
    // The gain must match to the pixel: a list going from 490 to 1270 would have to widen the
    // column by 780.
    EXPECT_EQ(list.GetColumnWidth(ColumnFolder) - normal, list.widget()->width() - normalWidth);
    window()->showNormal();
    EXPECT_TRUE(testenv::pumpUntil([&] { return list.GetColumnWidth(ColumnFolder) == normal; }));
}

} // namespace
