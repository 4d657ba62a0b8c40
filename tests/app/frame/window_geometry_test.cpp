// The main window's place, size, maximized state and column widths: stored as it closes, restored
// at the next start, fitted onto the screen.

#include "app/frame/main_frame.h"
#include "app/frame/window_geometry.h"
#include "settings/app_settings.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class QuietFrame : public CMainFrame {
protected:
    void showAdvertisement() override {}
};

class WindowGeometryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { registerWavoryResources(); }
    void SetUp() override { testenv::useFreshRegistry(); }

    // A frame as the program starts it: created, its stored place restored.
    QuietFrame* start(bool* maximized = nullptr)
    {
        auto* frame = new QuietFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        const bool wasMaximized = frame->restoreWindowGeometry();
        if (maximized)
            *maximized = wasMaximized;
        return frame;
    }
    // Closed as the user closes it (the frame deletes itself).
    static void close(QuietFrame* frame) { frame->SendMessage(WM_CLOSE); }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

} // namespace

TEST_F(WindowGeometryTest, PlaceSizeAndColumnsComeBackAtTheNextStart)
{
    bool maximized = true;
    QuietFrame* first = start(&maximized);
    EXPECT_FALSE(maximized); // nothing stored yet: the default place
    first->mainWindow()->setGeometry(40, 30, 520, 410);
    first->m_wndView.m_list.SetColumnWidth(0, 321);
    first->m_wndView.m_list.SetColumnWidth(4, 123);
    const int statsWidth = first->m_wndView.m_list.GetColumnWidth(1);
    close(first);

    QuietFrame* second = start(&maximized);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(second->mainWindow()->geometry(), QRect(40, 30, 520, 410));
    EXPECT_EQ(second->m_wndView.m_list.GetColumnWidth(0), 321);
    EXPECT_EQ(second->m_wndView.m_list.GetColumnWidth(1), statsWidth);
    EXPECT_EQ(second->m_wndView.m_list.GetColumnWidth(4), 123);
    close(second);
}

TEST_F(WindowGeometryTest, AMaximizedWindowKeepsItsNormalPlaceToo)
{
    QuietFrame* first = start();
    first->mainWindow()->setGeometry(60, 50, 400, 300);
    first->mainWindow()->showMaximized();
    close(first);

    bool maximized = false;
    QuietFrame* second = start(&maximized);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(second->mainWindow()->geometry(), QRect(60, 50, 400, 300));
    close(second);
}

TEST_F(WindowGeometryTest, AStoredSizeLargerThanTheScreenIsFittedOntoIt)
{
    WriteStringValues(AppSettings::KeyPath, {{u"WindowPlacement", u"-3000,-2000,90000,70000,0"}});
    QuietFrame* frame = start();
    const QRect restored = frame->mainWindow()->geometry();
    EXPECT_TRUE(screenArea().contains(restored)) << restored.x() << "," << restored.y() << " " << restored.width()
                                                  << "x" << restored.height();
    EXPECT_EQ(restored.size(), screenArea().size());
    close(frame);
}

TEST_F(WindowGeometryTest, UnreadableValuesLeaveTheDefaultPlace)
{
    for (const char16_t* text : {u"", u"1,2,3", u"a,b,c,d,e", u"10,10,0,300,0", u"10,10,-5,300,0"}) {
        WriteStringValues(AppSettings::KeyPath, {{u"WindowPlacement", text}});
        EXPECT_FALSE(ReadWindowGeometry().has_value()) << QString::fromStdU16String(text).toStdString();
    }
}

TEST(FitOnScreenTest, MovesAndShrinksOntoTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const std::vector<std::pair<QRect, QRect>> cases = {
        {{100, 100, 800, 600}, {100, 100, 800, 600}},       // on the screen: unchanged
        {{-500, -40, 800, 600}, {0, 0, 800, 600}},          // off the left and top edges
        {{1800, 900, 800, 600}, {1120, 480, 800, 600}},     // off the right and bottom edges
        {{0, 0, 4000, 3000}, {0, 0, 1920, 1080}},           // larger than the screen
        {{5000, 5000, 300, 200}, {1620, 880, 300, 200}},    // on a screen that is gone
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(FitOnScreen(stored, screen), expected);
}

namespace {

// Widths stored by an older version, with a Stats column too narrow for "30464 KB copied" and no
// Output column: Stats is widened, the others come back as stored, Output keeps its default.
TEST_F(WindowGeometryTest, AStoredStatsColumnTooNarrowForItsTextIsWidened)
{
    WriteStringValues(AppSettings::KeyPath,
                      {{u"WindowPlacement", u"40,30,520,410,0"}, {u"ColumnWidths", u"210,60,90,50,300"}});
    QuietFrame* frame = start();
    const CConvertList& list = frame->m_wndView.m_list;
    const int text = list.widget()->fontMetrics().horizontalAdvance(QStringLiteral("30464 KB copied"));
    EXPECT_GT(list.GetColumnWidth(1), text);
    EXPECT_EQ(list.GetColumnWidth(0), 210);
    EXPECT_EQ(list.GetColumnWidth(4), 300);
    EXPECT_EQ(list.GetColumnWidth(5), 200);
    close(frame);
}

} // namespace
