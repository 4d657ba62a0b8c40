// Set Stats, About and the advertisement, driven through their controls.

#include "app/dialogs/about_dlg.h"
#include "app/dialogs/ad_splash_dialog.h"
#include "app/dialogs/set_stats_dlg.h"
#include "app/list/child_view.h"
#include "app/list/file_entry.h"
#include "platform/shell/open_url.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"
#include "resources/dialog_templates.h"
#include "resources/wavory_resources.h"
#include "resources/web_addresses.h"
#include "support/event_pump.h"
#include "support/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using testenv::clickControl;
using testenv::dialogControl;

namespace {

// Runs the Set Stats, About and advertisement dialogs modally and checks what they leave behind. A
// test queues handlers on a ModalDriver first, then makes the call that blocks in the dialog; the
// handler acts while the dialog is up and ends it, so the call can return and the later checks can
// run. The view holds the list whose status column addRows fills and states reads back, and opened
// collects URLs in place of a browser. Advertisement builds on the same fixture for tests that
// replace registered resources.
class SmallDialogs : public testing::Test {
protected:
    static void SetUpTestSuite() { registerWavoryResources(); }

    void SetUp() override
    {
        ASSERT_TRUE(view.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 300), nullptr, AFX_IDW_PANE_FIRST));
        // Returning true reports the page as opened, so no failure message gets in the way of a
        // test.
        shell::setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // Drops the lambda that captured this fixture; a call through it after the test would
        // write to a vector that is gone.
        shell::setUrlOpener({});
        view.DestroyWindow();
    }

    // One row per state, each selected or not.
    void addRows(const std::vector<std::pair<QString, bool>>& rows)
    {
        for (const auto& [state, selected] : rows) {
            // Appending at the current count keeps the rows in the order given, which comparisons
            // with states() rely on. Status and selection then go to the index InsertItem
            // returned.
            const int row = list.InsertItem(LVIF_TEXT, list.GetItemCount(), QStringLiteral("file.mp3"), 0, 0, 0, 0);
            list.SetItemText(row, ColumnStats, state);
            if (selected)
                list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    QStringList states() const
    {
        QStringList texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts << list.GetItemText(i, ColumnStats);
        return texts;
    }

    CChildView view;
    // Bound to a member of view, so view has to stay declared above it.
    CConvertList& list = view.m_list;
    std::vector<QUrl> opened;
};

bool checked(QDialog* d, int id)
{
    // The cast is not checked at run time: id has to name a button of this dialog.
    return static_cast<QAbstractButton*>(dialogControl(d, id))->isChecked();
}

TEST_F(SmallDialogs, SetStatsMakesFinishedRowsConvertAgainAndLeavesOthers)
{
    // Selection decides, not state: the three selected rows end as "convert", the two others keep
    // their text.
    addRows({{"done!", true}, {"failed", true}, {"cancel", true}, {"skip", false}, {"don't convert", false}});
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Set stats for selected files");
        EXPECT_TRUE(checked(d, IDC_CONVERT));
        EXPECT_FALSE(checked(d, IDC_DONT_CONVERT));
        clickControl(d, IDOK);
    });
    runSetStatsCommand(&view, list);
    EXPECT_EQ(states(), QStringList({"convert", "convert", "convert", "skip", "don't convert"}));
}

TEST_F(SmallDialogs, DontConvertOnAllRowsAndTheDialogStillOpensOnConvert)
{
    // With all four rows selected, the first run leaves "don't convert" everywhere. The second
    // dialog then opens over rows that hold the other choice, so a dialog that took its start from
    // the rows would be caught.
    addRows({{"convert", true}, {"done!", true}, {"failed", true}, {"convert", true}});
    testenv::ModalDriver driver;
    driver
        .then([&](QDialog* d) {
            // The two buttons exclude each other, so this click has to clear the one checked at
            // the start.
            clickControl(d, IDC_DONT_CONVERT);
            EXPECT_FALSE(checked(d, IDC_CONVERT));
            clickControl(d, IDOK);
        })
        .then([&](QDialog* d) {
            // Whatever the rows hold, the choice starts at "Convert selected files".
            EXPECT_TRUE(checked(d, IDC_CONVERT));
            EXPECT_FALSE(checked(d, IDC_DONT_CONVERT));
            clickControl(d, IDC_CONVERT);
            clickControl(d, IDCANCEL);
        });
    runSetStatsCommand(&view, list);
    const QStringList dontConvert(4, QStringLiteral("don't convert"));
    EXPECT_EQ(states(), dontConvert);
    runSetStatsCommand(&view, list); // cancelled: nothing changes
    EXPECT_EQ(states(), dontConvert);
}

TEST_F(SmallDialogs, SetStatsIsChosenFromTheKeyboard)
{
    addRows({{"done!", true}, {"convert", true}});
    // The user's keys go to the focused control.
    auto press = [](QDialog* d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Each key lands wherever the one before left the focus, so the sequence tests the focus
        // moves as well as the keys.
        QTest::keyClick(d->focusWidget(), key, modifiers);
    };
    testenv::ModalDriver driver;
    driver
        .then([&](QDialog* d) {
            // Down acts from the focused button, so the starting focus has to be settled before
            // the arrow key means anything.
            EXPECT_EQ(ui::dialogControlId(d->focusWidget()), IDC_CONVERT);
            press(d, Qt::Key_Down);
            EXPECT_TRUE(checked(d, IDC_DONT_CONVERT));
            EXPECT_FALSE(checked(d, IDC_CONVERT));
            press(d, Qt::Key_Return);
        })
        .then([&](QDialog* d) {
            // D is pressed with Alt and C without it, so both forms of the shortcut letter have to
            // move the choice.
            press(d, Qt::Key_D, Qt::AltModifier);
            EXPECT_TRUE(checked(d, IDC_DONT_CONVERT));
            press(d, Qt::Key_C);
            EXPECT_TRUE(checked(d, IDC_CONVERT));
            // Tab leaves the group for OK and comes back to the checked button.
            press(d, Qt::Key_Tab);
            EXPECT_EQ(ui::dialogControlId(d->focusWidget()), IDOK);
            // Qt reports Shift+Tab as Key_Backtab, hence this key together with the modifier.
            press(d, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(ui::dialogControlId(d->focusWidget()), IDC_CONVERT);
            press(d, Qt::Key_Return);
        });
    runSetStatsCommand(&view, list);
    EXPECT_EQ(states(), QStringList({"don't convert", "don't convert"}));
    runSetStatsCommand(&view, list);
    EXPECT_EQ(states(), QStringList({"convert", "convert"}));
}

TEST_F(SmallDialogs, SetStatsWithoutASelectionChangesNothing)
{
    addRows({{"done!", false}, {"failed", false}});
    testenv::ModalDriver driver;
    // The choice differs from both rows' states, so a command that fell back to unselected rows
    // would show up in the comparison.
    driver.then([&](QDialog* d) {
        clickControl(d, IDC_DONT_CONVERT);
        clickControl(d, IDOK);
    });
    runSetStatsCommand(&view, list);
    EXPECT_EQ(states(), QStringList({"done!", "failed"}));
}

TEST_F(SmallDialogs, SelectAllSelectsAThousandRowsAndFocusesTheList)
{
    std::vector<std::pair<QString, bool>> rows(1000, {QStringLiteral("convert"), false});
    // One row is selected beforehand: a command that toggled rows instead of selecting them would
    // end with 999.
    rows[10].second = true;
    addRows(rows);
    view.widget()->activateWindow();
    // Qt reports a focus widget only for an active window, so the focus check at the end depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.widget()));
    view.widget()->setFocus();
    selectAllRows(list);
    int selected = 0;
    // The search starts after the row passed in, so -1 begins at row 0; -1 coming back means no
    // further selected row.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1; row = list.GetNextItem(row, LVNI_SELECTED))
        ++selected;
    EXPECT_EQ(selected, 1000);
    QWidget* focus = QApplication::focusWidget();
    // The focus may sit in a child of the list's widget, so a descendant counts too.
    EXPECT_TRUE(focus == list.widget() || list.widget()->isAncestorOf(focus));
}

TEST_F(SmallDialogs, AboutShowsVersionAndNotice)
{
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "About Wavory");
        QStringList texts;
        bool icon = false;
        for (QLabel* label : d->findChildren<QLabel*>()) {
            texts << label->text();
            icon = icon || !label->pixmap().isNull();
        }
        // On a string list, contains compares whole entries: one label must hold exactly this
        // text.
        EXPECT_TRUE(texts.contains(QStringLiteral("Wavory Version " WAVORY_PACKAGE_VERSION)))
            << texts.join('|').toStdString();
        // A dot does not match a newline by default, so joining with newlines makes the year and
        // the maker's name share one line of text.
        EXPECT_TRUE(texts.join('\n').contains(QRegularExpression("2007.*Quorvane Technology")));
        EXPECT_TRUE(icon);
        QTest::keyClick(d, Qt::Key_Return); // the default button
    });
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
}

// The resource registry outlives a test, so whatever these tests replace is registered again
// before the base fixture cleans up.
class Advertisement : public SmallDialogs {
protected:
    void TearDown() override
    {
        registerWavoryResources(); // the template and picture as shipped
        SmallDialogs::TearDown();
    }
    // The advertisement's template with another dialog font; gives its size in pixels.
    static QSize useFontSize(int pointSize)
    {
        // Works on a copy, so the change counts only once registerDialog has stored it under the
        // same id.
        ui::DialogTemplate t = *ui::findDialog(IDD_ADVERT);
        t.pointSize = pointSize;
        ui::registerDialog(t);
        // Template sizes are in dialog units, a quarter of the base width and an eighth of the
        // base height. With base units of 8 by 16, 100 units across give 100 * 8 / 4 = 200 pixels,
        // so a larger font gives a larger dialog.
        return ui::mapDialogRect(ui::dialogBaseUnits(ui::dialogFont(t)), 0, 0, t.cx, t.cy).size();
    }
};

TEST_F(Advertisement, ClientAreaIsThePicturesWhateverTheDialogFont)
{
    const QImage picture = ui::loadBitmap(IDB_ADVERT);
    ASSERT_EQ(picture.size(), QSize(400, 400));
    for (int pointSize : {8, 16}) {
        SCOPED_TRACE(pointSize);
        EXPECT_NE(useFontSize(pointSize), QSize(400, 400)); // the template alone would not give it
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Visit Quorvane Technology for more useful products ...");
            EXPECT_EQ(d->size(), QSize(400, 400));
            EXPECT_EQ(d->cursor().shape(), Qt::PointingHandCursor);
            // What is painted is the picture.
            const QImage shown = d->grab().toImage().convertToFormat(QImage::Format_RGB888);
            // grab() works in device pixels, so this size holds at a scale factor of 1.
            ASSERT_EQ(shown.size(), QSize(400, 400));
            // The last valid position is (399, 399); a picture that falls short of the client area
            // would differ there.
            for (QPoint at : {QPoint(5, 5), QPoint(200, 70), QPoint(300, 205), QPoint(399, 399)})
                EXPECT_EQ(shown.pixel(at), picture.pixel(at)) << at.x() << "," << at.y();
            d->close();
        });
        CADSplashDialog advert(&view);
        EXPECT_EQ(advert.DoModal(), IDCANCEL);
    }
}

TEST_F(Advertisement, EveryClickOpensTheProductPageAndTheDialogStaysOpen)
{
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->parentWidget(), view.widget());
        // Two points near opposite corners, so that a link covering just part of the picture would
        // fail.
        QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
        QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(380, 390));
        // A close that was merely posted would not show yet; the queue has to run before the
        // visibility check means anything.
        EXPECT_TRUE(testenv::deliverPostedEvents()); // whatever the clicks set going
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(opened.size(), 2u);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    CADSplashDialog advert(&view);
    EXPECT_EQ(advert.DoModal(), IDCANCEL);
    // Counted again after the dialog has ended, so closing it must not open another page.
    ASSERT_EQ(opened.size(), 2u);
    for (const QUrl& url : opened)
        EXPECT_EQ(url, QUrl(QString::fromUtf16(kProductPage)));
}

TEST_F(Advertisement, WithNoBrowserAClickSaysSoOverTheDialogAndNamesTheAddress)
{
    shell::setUrlOpener([](const QUrl&) { return false; });
    std::vector<ui::MessageBoxRecord> boxes;
    // The sink answers IDOK at once, so no second modal window waits inside the advertisement's
    // loop. It captures a local vector and has to be replaced before the test returns.
    ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        boxes.push_back(box);
        return IDOK;
    });
    // Declared ahead of the handler, which reads its window handle while the dialog is up.
    CADSplashDialog advert(&view);
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
        // No events are pumped after the click, so the box has to be raised within the click
        // itself.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, advert.GetSafeHwnd());
        EXPECT_TRUE(d->isVisible());
        d->close();
    });
    advert.DoModal();
    ui::setMessageBoxSink(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(QString::fromStdU16String(boxes[0].text).contains(QString::fromUtf16(kProductPage)));
}

TEST_F(Advertisement, EnterClosesItToo)
{
    testenv::ModalDriver driver;
    driver.then([](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
    CADSplashDialog advert(&view);
    // Enter ends with IDOK, while Escape and closing the window give IDCANCEL; none of them
    // follows the link.
    EXPECT_EQ(advert.DoModal(), IDOK);
    EXPECT_TRUE(opened.empty());
}

TEST_F(Advertisement, WithoutThePictureItKeepsItsTemplateSizeAndStillLinks)
{
    // Registers the template at 8 points and keeps the pixel size the dialog must have when there
    // is no picture to fit.
    const QSize templateSize = useFontSize(8);
    // The id now leads to a path with no file, so loading the picture fails; TearDown registers
    // the shipped one again.
    ui::registerImageFile(IDB_ADVERT, QStringLiteral("/nonexistent/advert.png"));
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->size(), templateSize);
        EXPECT_EQ(d->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        d->close();
    });
    CADSplashDialog advert(&view);
    advert.DoModal();
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
