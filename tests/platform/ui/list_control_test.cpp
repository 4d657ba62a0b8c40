/*
 * Tests a list control through its MFC-style calls and, in one test, through the Qt model behind
 * its view. The fixture creates a report list with columns 0 and 1 and no rows. RecordingList
 * notes text-setting messages before the base class handles them, so a test can compare the writes
 * with the thread they ran on. Where a worker thread writes, the test thread pumps events until
 * the worker reports back and joins it only then.
 */
#include "platform/ui/listctrl.h"
#include "support/event_pump.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Records the text writes as they reach the control, and on which thread.
class RecordingList : public CListCtrl {
public:
    std::vector<QString> writes;
    std::vector<QThread*> threads;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The text is copied because lParam points to a structure that belongs to the caller. The
        // message is then passed on, otherwise the write would be recorded but never reach the
        // control.
        if (msg == LVM_SETITEMTEXTW) {
            writes.push_back(QString::fromUtf16(reinterpret_cast<const LVITEMW*>(lParam)->pszText));
            threads.push_back(QThread::currentThread());
        }
        return CListCtrl::WindowProc(msg, wParam, lParam);
    }
};

class ListControl : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), nullptr, 0));
        list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
        list.InsertColumn(1, QStringLiteral("B"), LVCFMT_CENTER, 80);
    }
    RecordingList list;
};

TEST_F(ListControl, TenThousandWritesFromAWorkerArriveInOrderOnTheGuiThread)
{
    ASSERT_EQ(list.InsertItem(LVIF_TEXT, 0, QStringLiteral("row"), 0, 0, 0, 0), 0);
    constexpr int kWrites = 10000;
    std::atomic<bool> done = false;
    bool everyReadSawItsWrite = true;
    std::thread worker([&] {
        for (int i = 0; i < kWrites; ++i) {
            QString text = QString::number(i);
            list.SetItemText(0, 1, text);
            // A sent write has been carried out when the call returns.
            if (i % 1000 == 0 && list.GetItemText(0, 1) != text)
                everyReadSawItsWrite = false;
        }
        done = true;
    });
    // Pumping comes before the join: the writes run on this thread while the worker waits for
    // them, so joining first would leave both waiting.
    ASSERT_TRUE(testenv::pumpUntil([&] { return done.load(); }));
    worker.join();

    ASSERT_EQ(list.writes.size(), size_t(kWrites));
    for (int i = 0; i < kWrites; ++i) {
        // Write i carries the text of i, so a lost, doubled or swapped write shows up at its
        // index.
        ASSERT_EQ(list.writes[i], QString::number(i));
        ASSERT_EQ(list.threads[i], QThread::currentThread());
    }
    EXPECT_TRUE(everyReadSawItsWrite);
    EXPECT_EQ(list.GetItemText(0, 1), QStringLiteral("9999"));
}

TEST_F(ListControl, WritesToMissingRowsOrColumnsAreIgnored)
{
    list.InsertItem(LVIF_TEXT, 0, QStringLiteral("first"), 0, 0, 0, 0);
    list.InsertItem(LVIF_TEXT, 1, QStringLiteral("second"), 0, 0, 0, 0);
    list.SetItemText(1, 1, QStringLiteral("kept"));

    struct Case {
        int row;
        int column;
    };
    // With rows 0 and 1 and columns 0 and 1, {2, 1} and {0, 2} lie one past the end; the others
    // are negative or far out.
    for (Case c : {Case{2, 1}, Case{-1, 1}, Case{100000, 0}, Case{0, 2}, Case{0, -1}})
        EXPECT_FALSE(list.SetItemText(c.row, c.column, QStringLiteral("lost"))) << c.row << "," << c.column;
    BOOL fromWorker = TRUE;
    std::thread worker([&] { fromWorker = list.SetItemText(7, 1, QStringLiteral("lost")); });
    ASSERT_TRUE(testenv::pumpUntil([&] { return fromWorker == FALSE; }));
    worker.join();

    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("first"));
    // A write to row 2 or 7 that was clamped to the last row would have replaced this text.
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(list.GetItemText(5, 0), QString()); // reading a missing row gives nothing
}

TEST_F(ListControl, RowsColumnsSelectionAndLongTexts)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.InsertItem(LVIF_TEXT, list.GetItemCount(), QString::number(i), 0, 0, 0, 0), i);
    // Inserting in the middle moves the rows after it.
    EXPECT_EQ(list.InsertItem(LVIF_TEXT, 2, QStringLiteral("mid"), 0, 0, 0, 0), 2);
    // The rows now read 0, 1, mid, 2, 3, 4, so the text 2 has moved from row 2 to row 3.
    EXPECT_EQ(list.GetItemText(3, 0), QStringLiteral("2"));

    QString longText(5000, u'x');
    list.SetItemText(0, 1, longText);
    EXPECT_EQ(list.GetItemText(0, 1), longText); // never cut short

    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    LVCOLUMNW column;
    column.mask = LVCF_FMT | LVCF_WIDTH;
    ASSERT_TRUE(list.GetColumn(1, &column));
    EXPECT_EQ(column.fmt, LVCFMT_CENTER);
    EXPECT_EQ(column.cx, 80);
    list.SetColumnWidth(1, 130);
    EXPECT_EQ(list.GetColumnWidth(1), 130);

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // The search starts after the given index, so -1 includes row 0 and passing back i moves on:
    // 1, then 4, then -1 to end the loop.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1; i = list.GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<int>{1, 4}));
    // Index -1 applies the state to the whole list; row 5, the last of six, was not selected
    // before.
    list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(5, LVIS_SELECTED), LVIS_SELECTED);

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

// A row the view shows tells it of each change, so a view never keeps an old text or tip.
TEST_F(ListControl, AShownRowTellsTheViewOfEachChange)
{
    list.InsertItem(LVIF_TEXT, 0, QStringLiteral("row"), 0, 0, 0, 0);
    auto* view = qobject_cast<QAbstractItemView*>(list.widget());
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_TRUE(testenv::pumpUntil([&] { return model->rowCount() == 1; })); // appended rows come in batches
    std::vector<std::pair<QModelIndex, QModelIndex>> changed;
    std::vector<QList<int>> roles;
    // Connected only once the row is in the model, so the vectors hold changes made by the cases
    // and nothing from the setup.
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& r) {
                         changed.emplace_back(from, to);
                         roles.push_back(r);
                     });

    struct Case {
        const char* what;
        std::function<void()> change;
        // Expected reach of the signal: a text touches one cell, while a tip belongs to the row
        // and spans columns 0 to 1.
        int firstColumn, lastColumn, role;
        QVariant shown;
    };
    const Case cases[] = {
        {"text", [&] { list.SetItemText(0, 1, QStringLiteral("new")); }, 1, 1, Qt::DisplayRole, QStringLiteral("new")},
        {"tip", [&] { list.SetItemTip(0, QStringLiteral("why")); }, 0, 1, Qt::ToolTipRole, QStringLiteral("why")},
        {"tip gone", [&] { list.SetItemTip(0, QString()); }, 0, 1, Qt::ToolTipRole, QVariant()},
    };
    // Order matters: the last case removes the tip that the one before it set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changed.clear();
        roles.clear();
        c.change();
        // No events are pumped after the change, so the signal must have come during the call, and
        // just once.
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].first, model->index(0, c.firstColumn));
        EXPECT_EQ(changed[0].second, model->index(0, c.lastColumn));
        EXPECT_EQ(roles[0], QList<int>{c.role});
        EXPECT_EQ(model->index(0, c.lastColumn).data(c.role), c.shown);
    }
}

TEST(ListControlLifetime, OperationsOnAControlThatIsGoneChangeNothing)
{
    CListCtrl list;
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.InsertItem(LVIF_TEXT, 0, QStringLiteral("x"), 0, 0, 0, 0), -1);
    ASSERT_TRUE(list.Create(WS_CHILD, CRect(), nullptr, 0));
    list.InsertColumn(0, QStringLiteral("A"));
    EXPECT_EQ(list.InsertItem(LVIF_TEXT, 0, QStringLiteral("x"), 0, 0, 0, 0), 0);
    list.DestroyWindow();
    EXPECT_FALSE(list.SetItemText(0, 0, QStringLiteral("y")));
    EXPECT_EQ(list.GetItemCount(), 0);
    // LVNI_ALL puts no condition on the state, so -1 means there are no rows, not merely no
    // selected ones.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), -1);
}

} // namespace
