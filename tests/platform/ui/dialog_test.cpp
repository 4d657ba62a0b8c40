#include "platform/ui/dialog.h"
#include "platform/ui/window_widget.h"
#include "support/modal_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QWindow>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using testenv::clickControl;
using testenv::dialogControl;

namespace {

enum : int {
    IDC_A1 = 1001, IDC_A2 = 1002, IDC_B1 = 1003, IDC_B2 = 1004,
    IDC_TEXT = 1010, IDC_LIST = 1011, IDC_CHECK = 1012, IDC_ACTION = 1013,
};

ui::DialogTemplate testTemplate(int pointSize = 8)
{
    using ui::ControlClass;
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

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(const ui::DialogTemplate& t, CWnd* parent = nullptr) : CDialog(t, parent) {}

    QString m_text;
    QString m_choice;
    int m_check = 0;
    CComboBox m_list;
    std::vector<QString> m_entries;
    int m_actions = 0;
    std::vector<QPoint> m_clicks;

    static const ui::MessageMap& messageMap()
    {
        static const ui::MessageMap map(&CDialog::messageMap(), {
            ui::onCommand(IDC_ACTION, &CTestDlg::OnAction),
            ui::onMessage(WM_LBUTTONDOWN, &CTestDlg::OnLButtonDown),
        });
        return map;
    }

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEXT, m_text);
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_CBString(pDX, IDC_LIST, m_choice);
        DDX_Check(pDX, IDC_CHECK, m_check);
    }
    BOOL OnInitDialog() override
    {
        CComboBox list;
        list.Attach(GetDlgItem(IDC_LIST));
        for (const QString& entry : m_entries)
            list.AddString(entry);
        return CDialog::OnInitDialog();
    }
    void OnAction() { ++m_actions; }
    LRESULT OnLButtonDown(WPARAM, LPARAM lParam)
    {
        m_clicks.emplace_back(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
};

bool isChecked(QDialog* d, int id)
{
    return static_cast<QAbstractButton*>(dialogControl(d, id))->isChecked();
}

TEST(DialogUnits, RectanglesScaleWithTheBaseUnitsAndRoundEachEdge)
{
    struct Case { ui::DialogBaseUnits units; int x, y, cx, cy; QRect expected; };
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
            const ui::DialogBaseUnits& units = dlg.baseUnits();
            EXPECT_EQ(d->windowTitle(), "Test dialog");
            EXPECT_EQ(d->size(), ui::mapDialogRect(units, 0, 0, 200, 120).size());
            EXPECT_EQ(dialogControl(d, IDC_TEXT)->geometry(), ui::mapDialogRect(units, 10, 40, 150, 12));
            EXPECT_EQ(dialogControl(d, IDC_ACTION)->geometry(), ui::mapDialogRect(units, 100, 74, 50, 14));
            EXPECT_EQ(dialogControl(d, IDC_LIST)->width(), ui::mapDialogRect(units, 10, 56, 150, 80).width());
            // The first control that takes the focus by tab, then the tab stops in template order.
            EXPECT_EQ(d->focusWidget(), dialogControl(d, IDC_TEXT));
            const int order[] = {IDC_TEXT, IDC_LIST, IDC_CHECK, IDC_ACTION, IDOK, IDCANCEL};
            for (int i = 1; i < 6; ++i) {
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
        EXPECT_EQ(dlg.m_list.AddString("Apple"), 1); // the place it took
        EXPECT_EQ(dlg.m_list.GetCurSel(), CB_ERR);
        EXPECT_EQ(dlg.m_list.SetCurSel(7), CB_ERR);
        EXPECT_EQ(dlg.m_list.SelectString(-1, "lame"), 3); // prefix, any case
        EXPECT_EQ(dlg.m_list.SetItemData(3, 128), 0);
        EXPECT_EQ(dlg.m_list.GetItemData(3), 128u);
        clickControl(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_choice, "Lame Encoder");
}

TEST(Dialog, OkExchangesControlsIntoMembersAndCancelLeavesThem)
{
    const ui::DialogTemplate t = testTemplate();
    struct Case { const char* name; std::function<void(QDialog*)> close; INT_PTR result; bool saved; };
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
        dlg.m_choice = "tw";
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            auto* edit = static_cast<QLineEdit*>(dialogControl(d, IDC_TEXT));
            EXPECT_EQ(edit->text(), "before");
            EXPECT_EQ(dlg.m_list.GetCurSel(), 1); // loaded by prefix
            edit->setFocus();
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

// A window that counts its timer ticks and posted messages, as the frame during a batch.
class CountingWindow : public ui::MessageWindow {
public:
    int ticks = 0;
    int posts = 0;

protected:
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
        worker.join();
        clickOwner();
        QTest::qWait(200);
        EXPECT_EQ(batch.posts, 5);
        EXPECT_GE(batch.ticks, 3);
        dlg.EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(ownerClicks, 1);
    EXPECT_EQ(ui::widgetFromHandle(nullptr), nullptr);
    batch.KillTimer(7);
    owner.DestroyWindow();
}

TEST(Dialog, WithoutATemplateDoModalFails)
{
    CDialog dlg(9999u);
    EXPECT_EQ(dlg.DoModal(), -1);
}

} // namespace
