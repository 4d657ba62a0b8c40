/*
 * Runs real dialogs built from in-memory templates and checks their layout, focus, keyboard
 * handling, data exchange and message routing. A test builds a template, constructs a dialog on it
 * and hands a script to a ModalDriver before calling DoModal. The script then works on the live
 * QDialog while DoModal blocks, and DoModal returns once the script has closed the dialog. State
 * that must outlast the window, such as exchanged values and recorded commands, sits in the dialog
 * object and is checked after DoModal or inside the script. The dialog unit tests need no window,
 * and the last test needs no script because DoModal fails at once.
 */
#include "platform/ui/dialog.h"
#include "platform/ui/window_widget.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QWindow>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testenv::clickControl;
using testenv::dialogControl;

namespace {

enum : int {
    // The ids of a radio group run without gaps because CheckRadioButton and GetCheckedRadioButton
    // take a first and a last id and work on the range between them.
    IDC_A1 = 1001, IDC_A2 = 1002, IDC_B1 = 1003, IDC_B2 = 1004,
    IDC_TEXT = 1010, IDC_LIST = 1011, IDC_CHECK = 1012, IDC_ACTION = 1013,
};

ui::DialogTemplate testTemplate(int pointSize = 8)
{
    using ui::ControlClass;
    // Template order matters: it sets the tab order and, with WS_GROUP, the radio groups. The flag
    // on IDC_B1 ends the "A" group and starts the "B" group, and the one on IDC_TEXT ends "B". The
    // radio buttons lack WS_TABSTOP, so the edit is the first tab stop and gets the initial focus.
    // Moving a row or a flag changes what several tests expect.
    return {500, "Test dialog", 200, 120, "MS Shell Dlg", pointSize, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                {IDC_A1, ControlClass::Button, "A one", 10, 10, 60, 10, BS_AUTORADIOBUTTON},
                {IDC_A2, ControlClass::Button, "A two", 10, 22, 60, 10, BS_AUTORADIOBUTTON},
                {IDC_B1, ControlClass::Button, "B one", 100, 10, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP},
                {IDC_B2, ControlClass::Button, "B two", 100, 22, 60, 10, BS_AUTORADIOBUTTON},
                {IDC_TEXT, ControlClass::Edit, "", 10, 40, 150, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP},
                {IDC_LIST, ControlClass::ComboBox, "", 10, 56, 150, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
                {IDC_CHECK, ControlClass::Button, "Check", 10, 74, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
                {IDC_ACTION, ControlClass::Button, "&Action", 100, 74, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                {IDOK, ControlClass::Button, "OK", 40, 100, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                {IDCANCEL, ControlClass::Button, "Cancel", 100, 100, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, "Label", 170, 10, 25, 8, SS_LEFT},
            }};
}

// A dialog on testTemplate whose members are public, so a test can fill them before DoModal and
// read them afterwards. Its handlers just record what reached them.
class CTestDlg : public CDialog {
public:
    explicit CTestDlg(const ui::DialogTemplate& t, CWnd* parent = nullptr) : CDialog(t, parent) {}

    QString m_text;
    QString m_choice;
    int m_check = 0;
    CComboBox m_list;
    // Entries for the drop-down list. They must be set before DoModal, since OnInitDialog copies
    // them into the control.
    std::vector<QString> m_entries;
    int m_actions = 0;
    std::vector<QPoint> m_clicks;

    static const ui::MessageMap& messageMap()
    {
        // Built on the first call and shared by all instances. It is chained to CDialog's map, so
        // a command without an entry here, such as IDOK, is still left to the base class.
        static const ui::MessageMap map(&CDialog::messageMap(), {
            ui::onCommand(IDC_ACTION, &CTestDlg::OnAction),
            ui::onMessage(WM_LBUTTONDOWN, &CTestDlg::OnLButtonDown),
        });
        return map;
    }

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    // One function serves both directions: members go to the controls when the dialog opens, and
    // the controls go back to the members when it is closed with OK. Closing with Cancel leaves
    // the members as they were.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEXT, m_text);
        // Ties m_list to the live control, which is what lets the scripts call dlg.m_list while
        // the dialog is open.
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_CBString(pDX, IDC_LIST, m_choice);
        DDX_Check(pDX, IDC_CHECK, m_check);
    }
    BOOL OnInitDialog() override
    {
        // A local wrapper fills the list because m_list is not tied to the control until the data
        // exchange. The entries have to be in place before CDialog::OnInitDialog, or the lookup of
        // m_choice would find an empty list and select nothing.
        CComboBox list;
        list.Attach(GetDlgItem(IDC_LIST));
        for (const QString& entry : m_entries)
            list.AddString(entry);
        return CDialog::OnInitDialog();
    }
    void OnAction() { ++m_actions; }
    LRESULT OnLButtonDown(WPARAM, LPARAM lParam)
    {
        // The position comes packed into one value, x in the low word and y in the high word, so a
        // click at (3, 200) is stored as QPoint(3, 200).
        m_clicks.emplace_back(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
};

bool isChecked(QDialog* d, int id)
{
    // The cast is unchecked, so id must name a radio button, check box or push button of the
    // dialog.
    return static_cast<QAbstractButton*>(dialogControl(d, id))->isChecked();
}

TEST(DialogUnits, RectanglesScaleWithTheBaseUnitsAndRoundEachEdge)
{
    struct Case { ui::DialogBaseUnits units; int x, y, cx, cy; QRect expected; };
    // Horizontal units are a quarter of baseX and vertical ones an eighth of baseY. In the first
    // case left is 20*6/4 = 30 and right is (20+77)*6/4 = 145.5, rounded to 146, which gives the
    // width 116. Top is 22*13/8 = 35.75, rounded to 36, and bottom is 32*13/8 = 52, which gives
    // the height 16.
    const Case cases[] = {
        {{6, 13}, 20, 22, 77, 10, QRect(30, 36, 116, 16)},   // 35.75 -> 36, 145.5 -> 146, 52
        {{8, 16}, 0, 0, 267, 211, QRect(0, 0, 534, 422)},
        {{7, 15}, 7, 7, 21, 20, QRect(12, 13, 37, 38)},      // 12.25, 13.125, 49, 50.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.width());
        EXPECT_EQ(ui::mapDialogRect(c.units, c.x, c.y, c.cx, c.cy), c.expected);
    }
}

TEST(DialogUnits, ABiggerDialogFontGivesBiggerUnits)
{
    const ui::DialogTemplate small = testTemplate(8);
    const ui::DialogTemplate large = testTemplate(16);
    const ui::DialogBaseUnits a = ui::dialogBaseUnits(ui::dialogFont(small));
    const ui::DialogBaseUnits b = ui::dialogBaseUnits(ui::dialogFont(large));
    // Just the ordering is checked, not exact numbers, because the measured units depend on the
    // fonts installed where the test runs.
    EXPECT_GT(a.baseX, 0);
    EXPECT_GT(b.baseX, a.baseX);
    EXPECT_GT(b.baseY, a.baseY);
}

TEST(Dialog, ControlsSitAtTheirTemplateRectanglesInTabOrder)
{
    for (int pointSize : {8, 14}) {
        SCOPED_TRACE(pointSize);
        const ui::DialogTemplate t = testTemplate(pointSize);
        CTestDlg dlg(t);
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            // The expected rectangles are computed from the dialog's own units, so the same checks
            // hold at both point sizes, whatever font is picked.
            const ui::DialogBaseUnits& units = dlg.baseUnits();
            EXPECT_EQ(d->windowTitle(), "Test dialog");
            EXPECT_EQ(d->size(), ui::mapDialogRect(units, 0, 0, 200, 120).size());
            EXPECT_EQ(dialogControl(d, IDC_TEXT)->geometry(), ui::mapDialogRect(units, 10, 40, 150, 12));
            EXPECT_EQ(dialogControl(d, IDC_ACTION)->geometry(), ui::mapDialogRect(units, 100, 74, 50, 14));
            // The height is left out: for a drop-down list the template's 80 units include the
            // opened list, so the closed control is lower than that.
            EXPECT_EQ(dialogControl(d, IDC_LIST)->width(), ui::mapDialogRect(units, 10, 56, 150, 80).width());
            // The first control that takes the focus by tab, then the tab stops in template order.
            EXPECT_EQ(d->focusWidget(), dialogControl(d, IDC_TEXT));
            const int order[] = {IDC_TEXT, IDC_LIST, IDC_CHECK, IDC_ACTION, IDOK, IDCANCEL};
            for (int i = 1; i < 6; ++i) {
                // The focus chain also links widgets that Tab does not stop at, such as the label
                // and the radio buttons, so those are skipped before comparing. The chain is a
                // ring and the starting control takes Tab itself, so the inner loop comes to an
                // end.
                QWidget* next = dialogControl(d, order[i - 1])->nextInFocusChain();
                while (!(next->focusPolicy() & Qt::TabFocus))
                    next = next->nextInFocusChain();
                EXPECT_EQ(next, dialogControl(d, order[i])) << i;
            }
            EXPECT_EQ(dialogControl(d, IDC_A1)->focusPolicy() & Qt::TabFocus, 0);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST(Dialog, AutomaticRadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    const ui::DialogTemplate t = testTemplate();
    CTestDlg dlg(t);
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        // Checks a button in the second group first, so that a click in the first group wrongly
        // clearing it would show up below.
        dlg.CheckRadioButton(IDC_B1, IDC_B2, IDC_B2);
        clickControl(d, IDC_A1);
        EXPECT_TRUE(isChecked(d, IDC_A1));
        clickControl(d, IDC_A2);
        EXPECT_FALSE(isChecked(d, IDC_A1));
        EXPECT_TRUE(isChecked(d, IDC_A2));
        clickControl(d, IDC_A2); // a second click keeps it checked
        EXPECT_TRUE(isChecked(d, IDC_A2));
        EXPECT_TRUE(isChecked(d, IDC_B2)); // the other group is left alone
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_A1, IDC_A2), IDC_A2);
        dlg.CheckRadioButton(IDC_A1, IDC_A2, IDC_A1);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_A1, IDC_A2), IDC_A1);
        EXPECT_FALSE(isChecked(d, IDC_A2));
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST(Dialog, SortedDropDownListKeepsAlphabeticalOrderAndNoSelectionUntilOneIsMade)
{
    const ui::DialogTemplate t = testTemplate();
    CTestDlg dlg(t);
    dlg.m_entries = {"Lame Encoder", "APE Encoder", "zeta", "Beta"};
    // No entry starts with this text, so the list opens without a selection, and adding an entry
    // later must not create one.
    dlg.m_choice = "none of them";
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        auto* combo = static_cast<QComboBox*>(dialogControl(d, IDC_LIST));
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->itemText(0), "APE Encoder");
        EXPECT_EQ(combo->itemText(1), "Beta");
        EXPECT_EQ(combo->itemText(2), "Lame Encoder");
        EXPECT_EQ(combo->itemText(3), "zeta");
        EXPECT_EQ(dlg.m_list.GetCurSel(), CB_ERR);
        // "Apple" sorts between "APE Encoder" and "Beta", so it takes index 1 and moves "Lame
        // Encoder" from 2 to 3. That is why SelectString finds it at 3 below. With five entries,
        // index 7 is out of range and is refused.
        EXPECT_EQ(dlg.m_list.AddString("Apple"), 1); // the place it took
        EXPECT_EQ(dlg.m_list.GetCurSel(), CB_ERR);
        EXPECT_EQ(dlg.m_list.SetCurSel(7), CB_ERR);
        EXPECT_EQ(dlg.m_list.SelectString(-1, "lame"), 3); // prefix, any case
        EXPECT_EQ(dlg.m_list.SetItemData(3, 128), 0);
        EXPECT_EQ(dlg.m_list.GetItemData(3), 128u);
        clickControl(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The exchange stores the selected entry's full text, not the prefix "lame" that was used to
    // select it.
    EXPECT_EQ(dlg.m_choice, "Lame Encoder");
}

TEST(Dialog, OkExchangesControlsIntoMembersAndCancelLeavesThem)
{
    const ui::DialogTemplate t = testTemplate();
    struct Case { const char* name; std::function<void(QDialog*)> close; INT_PTR result; bool saved; };
    // The five ways to close a dialog. Enter is pressed on the check box, not on a button, so it
    // has to reach the default button OK. Esc and the close box count as Cancel.
    const Case cases[] = {
        {"OK button", [](QDialog* d) { clickControl(d, IDOK); }, IDOK, true},
        {"Enter", [](QDialog* d) { QTest::keyClick(dialogControl(d, IDC_CHECK), Qt::Key_Return); }, IDOK, true},
        {"Cancel button", [](QDialog* d) { clickControl(d, IDCANCEL); }, IDCANCEL, false},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, IDCANCEL, false},
        {"close box", [](QDialog* d) { d->close(); }, IDCANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDlg dlg(t);
        dlg.m_text = "before";
        dlg.m_check = BST_UNCHECKED;
        dlg.m_entries = {"one", "two"};
        // The prefix "tw" selects "two" at index 1. After a cancel the member must still read
        // "tw", which shows that loading the controls does not write the full text back.
        dlg.m_choice = "tw";
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            auto* edit = static_cast<QLineEdit*>(dialogControl(d, IDC_TEXT));
            EXPECT_EQ(edit->text(), "before");
            EXPECT_EQ(dlg.m_list.GetCurSel(), 1); // loaded by prefix
            edit->setFocus();
            // With the old text selected, typing replaces it; otherwise the result would be a mix
            // of "before" and "after".
            edit->selectAll();
            QTest::keyClicks(edit, "after");
            clickControl(d, IDC_CHECK);
            static_cast<QComboBox*>(dialogControl(d, IDC_LIST))->setCurrentIndex(0);
            c.close(d);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_text, c.saved ? "after" : "before");
        EXPECT_EQ(dlg.m_check, c.saved ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(dlg.m_choice, c.saved ? "one" : "tw");
    }
}

TEST(Dialog, ButtonsAndClicksReachTheMessageMap)
{
    const ui::DialogTemplate t = testTemplate();
    CTestDlg dlg(t);
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        clickControl(d, IDC_ACTION);
        clickControl(d, IDC_ACTION);
        // The controls start 10 dialog units from the left edge, about 15 pixels with a baseX of
        // 6, so x = 3 misses them and the click goes to the dialog itself.
        QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, QPoint(3, 200));
        dialogControl(d, IDC_ACTION)->setEnabled(false);
        clickControl(d, IDC_ACTION); // a disabled button sends nothing
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_actions, 2);
    ASSERT_EQ(dlg.m_clicks.size(), 1u);
    EXPECT_EQ(dlg.m_clicks[0], QPoint(3, 200));
}

// ---- keyboard ------------------------------------------------------------------------------------

enum : int {
    // The values count up from 1101, so the radio group is 1101 to 1103 and IDC_FIND is 1108.
    IDC_RED = 1101, IDC_GREEN, IDC_BLUE, IDC_NAME, IDC_LOUD, IDC_GO, IDC_FETCH, IDC_FIND,
};

// A radio group, a labelled edit, a check box alone, three buttons of which two share an access
// key, a label whose "&" is text, and OK and Cancel.
ui::DialogTemplate keyboardTemplate()
{
    using ui::ControlClass;
    // WS_GROUP splits the controls for the arrow keys: three radio buttons, the label with its
    // edit, the check box alone, the push buttons, then OK and Cancel. The "&Zero" label carries
    // no WS_GROUP and so still belongs to the push buttons' group, where the arrows must step over
    // it. The edit has to follow "&Name:" directly, because the label's access key leads to the
    // next control.
    return {501, "Keys", 200, 130, "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                {IDC_RED, ControlClass::Button, "&Red", 10, 10, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                {IDC_GREEN, ControlClass::Button, "&Green", 10, 22, 60, 10, BS_AUTORADIOBUTTON},
                {IDC_BLUE, ControlClass::Button, "Blue", 10, 34, 60, 10, BS_AUTORADIOBUTTON},
                {IDC_STATIC, ControlClass::Static, "&Name:", 10, 50, 30, 8, SS_LEFT | WS_GROUP},
                {IDC_NAME, ControlClass::Edit, "", 45, 48, 100, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
                {IDC_LOUD, ControlClass::Button, "&Loud", 10, 66, 60, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
                {IDC_GO, ControlClass::Button, "&Start", 10, 80, 50, 14, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {IDC_FETCH, ControlClass::Button, "&Fetch", 65, 80, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_FIND, ControlClass::Button, "&Find", 120, 80, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, "&Zero", 10, 100, 40, 8, SS_LEFT | SS_NOPREFIX},
                {IDOK, ControlClass::Button, "OK", 40, 110, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {IDCANCEL, ControlClass::Button, "Cancel", 100, 110, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            }};
}

// Records the commands its buttons send.
class CKeysDlg : public CDialog {
public:
    explicit CKeysDlg(const ui::DialogTemplate& t) : CDialog(t) {}
    // Command ids in order of arrival, repeats included, so a test can check both which buttons
    // were clicked and how often.
    std::vector<int> m_commands;

    static const ui::MessageMap& messageMap()
    {
        static const ui::MessageMap map(&CDialog::messageMap(), {
            ui::onCommand(IDC_RED, &CKeysDlg::OnRed),
            ui::onCommand(IDC_GREEN, &CKeysDlg::OnGreen),
            ui::onCommand(IDC_BLUE, &CKeysDlg::OnBlue),
            ui::onCommand(IDC_LOUD, &CKeysDlg::OnLoud),
            ui::onCommand(IDC_GO, &CKeysDlg::OnGo),
            ui::onCommand(IDC_FETCH, &CKeysDlg::OnFetch),
            ui::onCommand(IDC_FIND, &CKeysDlg::OnFind),
        });
        return map;
    }

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    void OnRed() { m_commands.push_back(IDC_RED); }
    void OnGreen() { m_commands.push_back(IDC_GREEN); }
    void OnBlue() { m_commands.push_back(IDC_BLUE); }
    void OnLoud() { m_commands.push_back(IDC_LOUD); }
    void OnGo() { m_commands.push_back(IDC_GO); }
    void OnFetch() { m_commands.push_back(IDC_FETCH); }
    void OnFind() { m_commands.push_back(IDC_FIND); }
};

// A key pressed where the user's keys go: the dialog's focused control.
void press(QDialog* d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up anew for each key, since the key before may have moved it. A missing
    // focus widget fails the assertion and leaves this function, but the calling script goes on.
    QWidget* focus = d->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

int focusId(QDialog* d)
{
    return ui::dialogControlId(d->focusWidget());
}

// Runs script in a keyboard dialog and ends it.
void withKeysDialog(const std::function<void(CKeysDlg&, QDialog*)>& script)
{
    // The dialog is ended here, so scripts must not end it themselves. They may use both
    // references freely, because DoModal does not return before the script is done.
    const ui::DialogTemplate t = keyboardTemplate();
    CKeysDlg dlg(t);
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        script(dlg, d);
        dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
}

TEST(DialogKeyboard, TabVisitsTabStopsInTemplateOrderAndEntersARadioGroupAtItsCheckedButton)
{
    withKeysDialog([](CKeysDlg& dlg, QDialog* d) {
        EXPECT_EQ(focusId(d), IDC_RED); // the first tab stop
        // Checks IDC_GREEN while the focus stays on IDC_RED. Tab then leaves the whole group for
        // the edit, and going back enters it at IDC_GREEN, although that button has no WS_TABSTOP
        // in the template.
        dlg.CheckRadioButton(IDC_RED, IDC_BLUE, IDC_GREEN);
        press(d, Qt::Key_Tab);
        EXPECT_EQ(focusId(d), IDC_NAME);
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, so sending Key_Tab with Shift
        // would not be the same input.
        press(d, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusId(d), IDC_GREEN);
        // One full round from IDC_GREEN: the radio group is visited once, through its checked
        // button, and Tab on Cancel wraps back to it.
        const int cycle[] = {IDC_NAME, IDC_LOUD, IDC_GO, IDC_FETCH, IDC_FIND, IDOK, IDCANCEL, IDC_GREEN};
        for (int expected : cycle) {
            press(d, Qt::Key_Tab);
            EXPECT_EQ(focusId(d), expected);
        }
        // Disabled controls are passed over, both ways.
        dialogControl(d, IDC_NAME)->setEnabled(false);
        press(d, Qt::Key_Tab);
        EXPECT_EQ(focusId(d), IDC_LOUD);
        press(d, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusId(d), IDC_GREEN);
        EXPECT_TRUE(dlg.m_commands.empty()); // moving the focus clicks nothing
    });
}

TEST(DialogKeyboard, ArrowKeysMoveWithinTheGroupAndCheckTheRadioButtonReached)
{
    withKeysDialog([](CKeysDlg& dlg, QDialog* d) {
        dlg.CheckRadioButton(IDC_RED, IDC_BLUE, IDC_RED);
        struct Step { Qt::Key key; int focus; };
        // The third step wraps from the last button to the first and the fourth wraps back the
        // other way. Down and Right both go forward, Up and Left both go back.
        const Step steps[] = {{Qt::Key_Down, IDC_GREEN}, {Qt::Key_Right, IDC_BLUE}, {Qt::Key_Down, IDC_RED},
                              {Qt::Key_Up, IDC_BLUE}, {Qt::Key_Left, IDC_GREEN}};
        for (const Step& step : steps) {
            press(d, step.key);
            EXPECT_EQ(focusId(d), step.focus);
            for (int id : {IDC_RED, IDC_GREEN, IDC_BLUE})
                EXPECT_EQ(isChecked(d, id), id == step.focus) << id;
        }
        // One command per arrow key and none from the CheckRadioButton call above: setting a
        // button from code reports nothing.
        EXPECT_EQ(dlg.m_commands, (std::vector<int>{IDC_GREEN, IDC_BLUE, IDC_RED, IDC_BLUE, IDC_GREEN}));
        // A disabled button is passed over.
        dialogControl(d, IDC_BLUE)->setEnabled(false);
        // The steps ended on IDC_GREEN. With IDC_BLUE disabled, Down skips it and wraps to
        // IDC_RED.
        press(d, Qt::Key_Down);
        EXPECT_EQ(focusId(d), IDC_RED);

        // A check box alone in its group keeps the focus and its state.
        dlg.m_commands.clear();
        dialogControl(d, IDC_LOUD)->setFocus();
        press(d, Qt::Key_Down);
        EXPECT_EQ(focusId(d), IDC_LOUD);
        EXPECT_FALSE(isChecked(d, IDC_LOUD));
        // Push buttons: the focus moves, nothing is clicked.
        dialogControl(d, IDC_GO)->setFocus();
        press(d, Qt::Key_Right);
        EXPECT_EQ(focusId(d), IDC_FETCH);
        press(d, Qt::Key_Left);
        // The first Left returns from IDC_FETCH to IDC_GO, the second wraps to the last push
        // button, IDC_FIND.
        press(d, Qt::Key_Left);
        EXPECT_EQ(focusId(d), IDC_FIND);
        EXPECT_TRUE(dlg.m_commands.empty());

        // An edit keeps its arrows.
        auto* name = static_cast<QLineEdit*>(dialogControl(d, IDC_NAME));
        name->setFocus();
        QTest::keyClicks(name, "ab");
        press(d, Qt::Key_Left);
        EXPECT_EQ(focusId(d), IDC_NAME);
        // Typing "ab" leaves the cursor at 2, and Left takes it to 1 instead of moving the focus.
        EXPECT_EQ(name->cursorPosition(), 1);
    });
}

TEST(DialogKeyboard, AccessKeysClickButtonsAndLeadFromALabelToTheControlAfterIt)
{
    withKeysDialog([](CKeysDlg& dlg, QDialog* d) {
        auto* name = static_cast<QLineEdit*>(dialogControl(d, IDC_NAME));
        // Alone while a button has the focus; a push button is clicked where the focus is.
        dialogControl(d, IDC_GO)->setFocus();
        press(d, Qt::Key_R);
        EXPECT_EQ(focusId(d), IDC_RED);
        EXPECT_TRUE(isChecked(d, IDC_RED));
        // Unlike the radio button, which took the focus with its click, the push button is clicked
        // while the focus stays on IDC_RED.
        press(d, Qt::Key_S);
        EXPECT_EQ(focusId(d), IDC_RED);
        EXPECT_EQ(dlg.m_commands, (std::vector<int>{IDC_RED, IDC_GO}));

        // A label's key leads to the control after it; in an edit a key alone is typed.
        press(d, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(focusId(d), IDC_NAME);
        press(d, Qt::Key_S);
        EXPECT_EQ(name->text(), "s");
        // With Alt it works from the edit too.
        press(d, Qt::Key_S, Qt::AltModifier);
        press(d, Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(focusId(d), IDC_LOUD);
        EXPECT_TRUE(isChecked(d, IDC_LOUD));
        press(d, Qt::Key_L, Qt::AltModifier);
        EXPECT_FALSE(isChecked(d, IDC_LOUD));
        press(d, Qt::Key_S, Qt::AltModifier);
        // The last four entries are the Alt keys: S from the edit, L twice to check and uncheck,
        // then S again. The plain S typed into the edit adds none.
        EXPECT_EQ(dlg.m_commands, (std::vector<int>{IDC_RED, IDC_GO, IDC_GO, IDC_LOUD, IDC_LOUD, IDC_GO}));

        // Two buttons sharing a key: the focus goes to each in turn, nothing is clicked.
        dlg.m_commands.clear();
        press(d, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(focusId(d), IDC_FETCH);
        press(d, Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(focusId(d), IDC_FIND);
        // Without Alt this works because a button has the focus, and from IDC_FIND the search
        // wraps round to IDC_FETCH.
        press(d, Qt::Key_F);
        EXPECT_EQ(focusId(d), IDC_FETCH);
        // A label whose "&" is text has no key; nor has a key nobody carries.
        press(d, Qt::Key_Z, Qt::AltModifier);
        press(d, Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(focusId(d), IDC_FETCH);
        EXPECT_TRUE(dlg.m_commands.empty());

        // The label shows its key underlined (as its buddy's label); the other shows its "&".
        auto labels = d->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        for (QLabel* label : labels)
            EXPECT_EQ(label->buddy(), label->text() == "&Name:" ? name : nullptr) << label->text().toStdString();
    });
}

// A window that counts its timer ticks and posted messages, as the frame during a batch.
class CountingWindow : public ui::MessageWindow {
public:
    int ticks = 0;
    int posts = 0;

protected:
    // Returns TRUE with a result of 0 for the two counted messages and FALSE for the others, which
    // leaves those unhandled here.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (msg == WM_TIMER)
            ++ticks;
        else if (msg == WM_APP + 1)
            ++posts;
        else
            return FALSE;
        *result = 0;
        return TRUE;
    }
};

TEST(Dialog, MessagesKeepFlowingWhileTheOwnerIsBlocked)
{
    CWnd owner;
    ASSERT_TRUE(owner.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    auto* ownerButton = new QPushButton("owner", owner.widget());
    int ownerClicks = 0;
    QObject::connect(ownerButton, &QPushButton::clicked, [&] { ++ownerClicks; });
    ownerButton->show();

    auto clickOwner = [&] {
        // Through the window system, where the user's input goes.
        QTest::mouseClick(owner.widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          ownerButton->mapTo(owner.widget(), ownerButton->rect().center()));
    };
    // A click before the dialog opens proves that this route reaches the button. Without it, a
    // count that stays at 1 later could just mean the clicks never arrive.
    clickOwner();
    ASSERT_EQ(ownerClicks, 1);

    CountingWindow batch;
    batch.CreateMessageWindow();
    batch.SetTimer(7, 10);

    const ui::DialogTemplate t = testTemplate();
    CTestDlg dlg(t, &owner);
    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->parentWidget(), owner.widget());
        EXPECT_EQ(ui::widgetFromHandle(dlg.GetSafeHwnd()), d);
        std::thread worker([&] {
            for (int i = 0; i < 5; ++i)
                PostMessageW(batch.GetSafeHwnd(), WM_APP + 1, 0, 0);
        });
        // Once the worker is joined all five messages have been posted, so what remains to be seen
        // is their delivery by the event loop that runs inside DoModal.
        worker.join();
        clickOwner();
        // The wait keeps the event loop turning until the condition holds or it times out. Posts
        // are counted exactly, while ticks need just a minimum, since how many 10 ms ticks fit in
        // depends on timing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return batch.posts == 5 && batch.ticks >= 3; }));
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    // Still 1: the click made while the dialog was open did not reach its owner.
    EXPECT_EQ(ownerClicks, 1);
    EXPECT_EQ(ui::widgetFromHandle(nullptr), nullptr);
    batch.KillTimer(7);
    owner.DestroyWindow();
}

TEST(Dialog, WithoutATemplateDoModalFails)
{
    // No template is given for this id, so DoModal returns -1 without opening a window and no
    // driver is needed to close one.
    CDialog dlg(9999u);
    EXPECT_EQ(dlg.DoModal(), -1);
}

} // namespace
