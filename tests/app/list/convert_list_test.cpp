/*
 * Checks what the conversion list shows for a path and how it draws it. ConvertListTest creates a
 * CChildView and works on the list inside it: paths go in through AddFileRow, and the texts, tips
 * and icon indexes are read back from the rows. RowDrawing adds a hand-made row with a plain green
 * icon and lets DrawItem paint into an image, whose pixels are then measured. Colours are compared
 * by distance, because smoothed text blends into its background. Where rows come from a worker or
 * the widget paints itself, events are pumped before the result is read.
 */
#include "app/list/child_view.h"
#include "app/list/file_entry.h"
#include "platform/shell/file_info.h"
#include "support/event_pump.h"
#include "support/file_tree.h"
#include "support/mode_bits_bind.h"
#include "support/test_environment.h"

#include <QImage>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// The fields stand in column order, since row() fills them by position. The Output column is left
// out.
struct Row {
    QString filename, stats, size, type, folder;
};

class ConvertListTest : public testing::Test {
protected:
    // The view is created without a parent, so the list can be tested without a main window.
    void SetUp() override
    {
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 900, 300), nullptr, 0xE900));
        dir = testenv::makeTempDir("convert-list");
    }

    Row row(int i) const
    {
        const CConvertList& l = view.m_list;
        return {l.GetItemText(i, 0), l.GetItemText(i, 1), l.GetItemText(i, 2), l.GetItemText(i, 3), l.GetItemText(i, 4)};
    }

    CChildView view;
    // A reference into view, which must therefore be declared before it.
    CConvertList& list = view.m_list;
    fs::path dir;
};

TEST_F(ConvertListTest, SixColumnsWithTheirHeadersAlignmentsAndWidths)
{
    struct Expected {
        const char16_t* header;
        int format;
        int width; // 0: fitted to the font, checked below
    };
    const Expected expected[] = {{u"Filename", LVCFMT_LEFT, 200}, {u"Stats", LVCFMT_CENTER, 0},
                                 {u"Size", LVCFMT_RIGHT, 100},    {u"Type", LVCFMT_CENTER, 60},
                                 {u"Folder", LVCFMT_LEFT, 400},   {u"Output", LVCFMT_LEFT, 200}};
    // Asserted first, because the loop reads six columns by index.
    ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // The buffer is new and zeroed for each column, so a header that was not written would
        // read as empty and not as the previous one.
        char16_t text[64] = {};
        LVCOLUMNW column;
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        // For a query the caller supplies the buffer and its capacity; the mask names the fields
        // to be filled in.
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(list.GetColumn(i, &column));
        EXPECT_EQ(QString::fromUtf16(text), QString::fromUtf16(expected[i].header));
        EXPECT_EQ(column.fmt, expected[i].format) << i;
        if (expected[i].width) {
            EXPECT_EQ(column.cx, expected[i].width) << i;
        }
    }
    // The longest copying text fits its column whole: no tip needed.
    const int stats = list.GetColumnWidth(ColumnStats);
    // The width depends on the font, so it is checked against limits: at least 100 pixels, and
    // wider than the longest copying text.
    EXPECT_GE(stats, 100);
    EXPECT_GT(stats, list.widget()->fontMetrics().horizontalAdvance(QStringLiteral("30464 KB copied")));
    EXPECT_EQ(list.GetStyle(), CConvertList::kStyle);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), shell::systemSmallImageList());
}

TEST_F(ConvertListTest, ACellShowsItsOwnTipElseTheRowsElseItsWholeTextWhenCut)
{
    // Neither file is created on disk. A missing file still gets a row, and tips need nothing but
    // the row.
    ASSERT_TRUE(list.AddFileRow(qpath(dir / "a.ogg")));
    // The name has 124 characters, far too wide for the 200 pixel column, so its text is cut.
    const QString longName = QString(120, u'n') + QStringLiteral(".ogg");
    ASSERT_TRUE(list.AddFileRow(qpath(dir / longName.toStdString())));
    list.SetItemText(0, ColumnStats, QStringLiteral("30464 KB copied"));
    list.SetItemText(0, ColumnOutput, QStringLiteral("a.mp3"));
    ASSERT_TRUE(list.SetCellTip(0, ColumnOutput, QStringLiteral("/out/a.mp3")));
    list.SetItemText(1, ColumnStats, QStringLiteral("failed"));
    ASSERT_TRUE(list.SetItemTip(1, QStringLiteral("no audio stream")));

    struct Case {
        int row, column;
        QString tip;
    };
    // Row 0 has a tip on a single cell and row 1 a tip for the whole row, so the table separates
    // the sources. Row 5 does not exist and must give an empty tip.
    const Case cases[] = {
        {0, ColumnFilename, {}},                             // fits: no tip
        {0, ColumnStats, {}},                                // the widest copying text fits too
        {0, ColumnOutput, QStringLiteral("/out/a.mp3")},     // the cell's own
        {1, ColumnStats, QStringLiteral("no audio stream")}, // the row's reason, over any column
        {1, ColumnFolder, QStringLiteral("no audio stream")},
        {1, ColumnOutput, QStringLiteral("no audio stream")},
        {5, ColumnStats, {}}, // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.TipAt(c.row, c.column), c.tip) << c.row << "," << c.column;

    // The reason gone, a cut name shows whole; widened until it fits, it shows no tip.
    list.SetItemTip(1, {});
    EXPECT_EQ(list.TipAt(1, ColumnFilename), longName);
    // The first column also holds the icon, so the text's width alone would still cut the name;
    // kIconRoom adds the missing space.
    list.SetColumnWidth(ColumnFilename,
                        list.widget()->fontMetrics().horizontalAdvance(longName) + CListCtrl::kIconRoom);
    EXPECT_EQ(list.TipAt(1, ColumnFilename), QString());
    // With two rows and six columns, row 7 and column 9 are out of range, and the call reports
    // this by returning false.
    EXPECT_FALSE(list.SetCellTip(7, ColumnOutput, QStringLiteral("x")));
    EXPECT_FALSE(list.SetCellTip(0, 9, QStringLiteral("x")));
}

TEST_F(ConvertListTest, AddFileRowFillsEveryColumnFromThePath)
{
    const std::string folder = (dir / "sub dir").string() + "/";
    filetree::writeFile(dir / "sub dir" / "empty.wav", 0);
    // One byte short of a kilobyte: sizes are rounded down, so 1023 bytes show as 0 KB and the
    // 3000 bytes of a.b.ogg as 2 KB.
    filetree::writeFile(dir / "sub dir" / "small.mp3", 1023);
    filetree::writeFile(dir / "sub dir" / "track.Flac", 1536000);
    filetree::writeFile(dir / "sub dir" / "README", 4096);
    filetree::writeFile(dir / "sub dir" / ".hidden", 2048);
    filetree::writeFile(dir / "sub dir" / "a.b.ogg", 3000);

    struct Case {
        std::string path;
        Row expected;
    };
    const QString f = QString::fromStdString(folder);
    // The type is the text from the last dot, with its case kept: "a.b.ogg" gives ".ogg", "README"
    // gives nothing, and ".hidden" is its own type. Missing files show 0 KB.
    const Case cases[] = {
        {"/wavory-no-such-file.mp3", {"wavory-no-such-file.mp3", "convert", "0 KB", ".mp3", "/"}},
        {folder + "empty.wav", {"empty.wav", "convert", "0 KB", ".wav", f}},
        {folder + "small.mp3", {"small.mp3", "convert", "0 KB", ".mp3", f}},
        {folder + "track.Flac", {"track.Flac", "convert", "1500 KB", ".Flac", f}},
        {folder + "README", {"README", "convert", "4 KB", "", f}},
        {folder + ".hidden", {".hidden", "convert", "2 KB", ".hidden", f}},
        {folder + "a.b.ogg", {"a.b.ogg", "convert", "2 KB", ".ogg", f}},
        {folder + "missing.wma", {"missing.wma", "convert", "0 KB", ".wma", f}},
    };
    // All rows are added before any is checked, so the index into the table is also the row
    // number.
    for (const Case& c : cases)
        ASSERT_TRUE(list.AddFileRow(QString::fromStdString(c.path))) << c.path;
    ASSERT_EQ(list.GetItemCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].path);
        Row r = row(i);
        EXPECT_EQ(r.filename, cases[i].expected.filename);
        EXPECT_EQ(r.stats, cases[i].expected.stats);
        EXPECT_EQ(r.size, cases[i].expected.size);
        EXPECT_EQ(r.type, cases[i].expected.type);
        EXPECT_EQ(r.folder, cases[i].expected.folder);
        // The folder, a separator and the name give a path to the same file.
        EXPECT_EQ(fs::path((r.folder + "/" + r.filename).toStdString()).lexically_normal().string(),
                  fs::path(cases[i].path).lexically_normal().string());
    }
}

TEST_F(ConvertListTest, SizesAreTheLow32BitsAndUnreadableFilesShowZero)
{
    // A sparse file of 4 GiB + 2 KiB: only the low 32 bits count, as the platform's call gives them.
    fs::path huge = dir / "huge.raw";
    filetree::writeFile(huge, 0);
    // The length is 4294969344 bytes, whose low 32 bits are 2048, hence 2 KB. The 1 is widened
    // before the shift, since shifting a 32-bit int by 32 places is undefined.
    fs::resize_file(huge, (std::uintmax_t(1) << 32) + 2048);
    ASSERT_TRUE(list.AddFileRow(qpath(huge)));
    EXPECT_EQ(list.GetItemText(0, ColumnSize), QStringLiteral("2 KB"));

    fs::path locked = dir / "locked.mp3";
    filetree::writeFile(locked, 8192);
    fs::permissions(locked, fs::perms::none);
    {
        // The binding has to be alive during AddFileRow, when the size is read. Without it a
        // superuser could open the file, and its 8192 bytes would show as 8 KB.
        const testenv::ModeBitsBind bound; // the superuser too
        ASSERT_TRUE(bound.active());
        ASSERT_TRUE(list.AddFileRow(qpath(locked)));
    }
    // The block has ended, but the cell keeps the text stored when the row was added.
    EXPECT_EQ(list.GetItemText(1, ColumnSize), QStringLiteral("0 KB"));

    // A folder is no file to open: 0 KB, and still a row.
    ASSERT_TRUE(list.AddFileRow(qpath(dir)));
    EXPECT_EQ(list.GetItemText(2, ColumnSize), QStringLiteral("0 KB"));
}

TEST_F(ConvertListTest, SameFileTwiceGivesTwoRowsAndOneIconPerType)
{
    filetree::writeFile(dir / "x.mp3", 10);
    filetree::writeFile(dir / "y.mp3", 10);
    filetree::writeFile(dir / "z.txt", 10);
    ASSERT_TRUE(list.AddFileRow(qpath(dir / "x.mp3")));
    // Taken after the first .mp3, which may itself have added an icon to the shared list; two more
    // .mp3 rows must not make it grow.
    int imagesAfterFirst = shell::systemSmallImageList()->count();
    ASSERT_TRUE(list.AddFileRow(qpath(dir / "x.mp3")));
    ASSERT_TRUE(list.AddFileRow(qpath(dir / "y.mp3")));
    EXPECT_EQ(shell::systemSmallImageList()->count(), imagesAfterFirst);
    ASSERT_TRUE(list.AddFileRow(qpath(dir / "z.txt")));

    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(row(0).filename, row(1).filename);
    EXPECT_EQ(row(1).stats, QStringLiteral("convert"));
    auto image = [&](int i) {
        LVITEMW item;
        // The mask asks for the image index alone, so the item needs no text buffer.
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        list.GetItem(&item);
        return item.iImage;
    };
    EXPECT_EQ(image(0), image(2));
    EXPECT_NE(image(0), image(3));
}

TEST_F(ConvertListTest, APathBeyondThePlatformLimitIsRefusedNotCut)
{
    // 5005 characters in all. The call must return false and leave the list empty, not store a
    // shortened path that names another file.
    QString tooLong = QStringLiteral("/") + QString(5000, u'a') + QStringLiteral(".mp3");
    EXPECT_FALSE(list.AddFileRow(tooLong));
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ConvertListTest, RowsAddedFromAWorkerArriveWholeAndInOrder)
{
    constexpr int kFiles = 300;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 0; i < kFiles; ++i)
            list.AddFileRow(qpath(dir / ("f" + std::to_string(i) + ".ogg")));
        // Set after the last AddFileRow has returned, so seeing it true means that the worker has
        // no more rows to hand over.
        done = true;
    });
    // Events are pumped while the worker runs, so work it passes to this thread can be carried
    // out; joining first would stop the loop.
    const bool arrived = testenv::pumpUntil([&] { return done.load(); });
    // The join comes before the assertion: returning from the test with a joinable std::thread
    // would end the program.
    worker.join();
    ASSERT_TRUE(arrived);
    ASSERT_EQ(list.GetItemCount(), kFiles);
    for (int i = 0; i < kFiles; ++i) {
        Row r = row(i);
        ASSERT_EQ(r.filename, QStringLiteral("f%1.ogg").arg(i));
        ASSERT_EQ(r.stats, QStringLiteral("convert"));
        ASSERT_EQ(r.type, QStringLiteral(".ogg"));
    }
}

// ---- drawing ----

QColor colourOf(COLORREF c) { return toQColor(c); }

// The sum of the three channel differences, from 0 for equal colours to 765 between black and
// white. The limits used below are on this scale.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The pixel of area that differs most from background: the most covered pixel of the text.
QColor strongestInk(const QImage& image, QRect area, QColor background)
{
    // Starting from the background means that an area without text returns the background itself,
    // which then fails a comparison with the text colour.
    QColor best = background;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (distance(c, background) > distance(best, background))
                best = c;
        }
    return best;
}

// Bounds of the pixels of area that differ clearly from background.
QRect inkBounds(const QImage& image, QRect area, QColor background)
{
    // Starts as a null rectangle, which has no effect on the first union and is returned unchanged
    // when nothing was drawn.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), background) > 150)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Draws one row without a visible window. The stats text and the item state come from each render
// call; the other cells stay as set here.
class RowDrawing : public ConvertListTest {
protected:
    void SetUp() override
    {
        ConvertListTest::SetUp();
        // The icon has no magenta in it, the colour given as its mask, so its full 16 by 16 pixels
        // stay opaque and show up as a solid green square.
        QImage green(16, 16, QImage::Format_RGB32);
        green.fill(QColor(0, 160, 0));
        ASSERT_TRUE(icons.Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 1));
        icons.Add(green, RGB(255, 0, 255));
        list.SetImageList(&icons, LVSIL_SMALL);
        // Inserted directly and not through AddFileRow, so the row uses image 0 of the test's own
        // list and needs no file.
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, QStringLiteral("Music file name.mp3"), 0, 0, 0, 0);
        list.SetItemText(0, ColumnSize, QStringLiteral("1500 KB"));
        list.SetItemText(0, ColumnType, QStringLiteral(".mp3"));
        list.SetItemText(0, ColumnFolder, QStringLiteral("/home/user/Music/"));
    }

    // Paints row 0 into an image as wide as the first five columns, so Output is not covered.
    // Widths are read on each call, and a changed column therefore shows in the next image.
    QImage render(const QString& state, UINT itemState)
    {
        list.SetItemText(0, ColumnStats, state);
        int width = 0;
        for (int i = 0; i < 5; ++i)
            width += list.GetColumnWidth(i);
        QImage image(width, 24, QImage::Format_RGB32);
        // Magenta is neither a row background nor a text colour tested here, so a pixel that
        // DrawItem leaves unpainted stands out.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QFont font = painter.font();
        // Large bold strokes contain pixels that are wholly covered, where the text colour appears
        // almost unmixed.
        font.setPixelSize(16);
        font.setBold(true);
        painter.setFont(font);
        CDC dc(&painter);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTVIEW;
        dis.itemID = 0;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = itemState;
        dis.hDC = &dc;
        dis.rcItem = CRect(0, 0, width, 24);
        list.DrawItem(&dis);
        return image;
    }

    // The left edge is the sum of the widths before the column: with Filename at 200, Stats begins
    // at x = 200. Call it before changing a width if the old position is wanted.
    QRect cell(int column) const
    {
        int left = 0;
        for (int i = 0; i < column; ++i)
            left += list.GetColumnWidth(i);
        return QRect(left, 0, list.GetColumnWidth(column), 24);
    }

    CImageList icons;
};

TEST_F(RowDrawing, StateColoursOnBothBackgrounds)
{
    struct Case {
        const char16_t* state;
        bool selected;
        COLORREF text;
    };
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // A COLORREF holds blue, green, red from high to low, so 0x000000FF is red and 0x00FF0000 is
    // blue. The states "failed" and "done!" keep their colour when selected, and "Done!" with a
    // capital is not recognised as a state.
    const Case cases[] = {
        {u"failed", true, 0x000000FF},  {u"failed", false, 0x000000FF},    {u"done!", false, 0x00FF0000},
        {u"done!", true, 0x00FF0000},   {u"Done!", false, windowText},     {u"skip", false, 0x00969696},
        {u"cancel", false, 0x0000C8C8}, {u"convert", true, highlightText}, {u"12 KB copied", false, windowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.state).toStdString() + (c.selected ? " selected" : ""));
        QImage image = render(QString::fromUtf16(c.state), c.selected ? ODS_SELECTED : 0);
        QColor background = colourOf(GetSysColor(c.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        QRect stats = cell(ColumnStats);
        // The whole row is filled, up to its last pixel.
        EXPECT_EQ(image.pixelColor(stats.right(), stats.bottom()), background);
        EXPECT_EQ(image.pixelColor(image.width() - 1, 0), background);
        // The strongest pixel may still be slightly mixed with the background, so a distance of up
        // to 60 out of 765 is accepted.
        EXPECT_LE(distance(strongestInk(image, stats, background), colourOf(c.text)), 60);
        // The other columns keep the system colour.
        QColor system = colourOf(c.selected ? highlightText : windowText);
        EXPECT_LE(distance(strongestInk(image, cell(ColumnSize), background), system), 60);
    }
}

TEST_F(RowDrawing, IconAtTheCellCornerAndNameTwentyPixelsIn)
{
    QImage image = render(QStringLiteral("convert"), 0);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 160, 0));
    // The two opposite corners at 0 and 15 show that the icon is drawn at full size, with no
    // offset from the cell's corner.
    EXPECT_EQ(image.pixelColor(15, 15), QColor(0, 160, 0));
    QColor background = colourOf(GetSysColor(COLOR_WINDOW));
    // The first 16 pixels are cut off, since the green icon would otherwise count as ink and give
    // a left edge of 0.
    QRect nameArea = cell(ColumnFilename).adjusted(16, 0, 0, 0);
    QRect ink = inkBounds(image, nameArea, background);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), 20);
    // A glyph may begin a little to the right of its drawing position, so up to four pixels beyond
    // 20 are allowed.
    EXPECT_LE(ink.left(), 24);
}

TEST_F(RowDrawing, AWidenedFirstColumnMovesTheLaterCells)
{
    QColor background = colourOf(GetSysColor(COLOR_WINDOW));
    QImage before = render(QStringLiteral("failed"), 0);
    // The cells are measured before the widening, because cell() works from the current widths.
    QRect statsBefore = inkBounds(before, cell(ColumnStats), background);
    QRect sizeBefore = inkBounds(before, cell(ColumnSize), background);

    list.SetColumnWidth(ColumnFilename, 250);
    QImage after = render(QStringLiteral("failed"), 0);
    QRect statsAfter = inkBounds(after, cell(ColumnStats), background);
    QRect sizeAfter = inkBounds(after, cell(ColumnSize), background);

    ASSERT_FALSE(statsBefore.isNull());
    ASSERT_FALSE(sizeBefore.isNull());
    // Filename grows from 200 to 250, so both cells move by 50. Size is compared at its right
    // edge, the side its text is aligned to.
    EXPECT_EQ(statsAfter.left() - statsBefore.left(), 50);
    EXPECT_EQ(sizeAfter.right() - sizeBefore.right(), 50);
}

TEST_F(RowDrawing, FocusedRowGetsADottedOutline)
{
    QColor background = colourOf(GetSysColor(COLOR_WINDOW));
    QImage plain = render(QStringLiteral("convert"), 0);
    QImage focused = render(QStringLiteral("convert"), ODS_FOCUS);
    int x = cell(ColumnFolder).right() - 3; // right of the text, where only the outline can be
    EXPECT_EQ(plain.pixelColor(x, 23), background);
    // A dotted line leaves gaps, so one pixel could miss it; any of three neighbours on the bottom
    // row is enough.
    bool outlined = false;
    for (int dx = 0; dx < 3; ++dx)
        outlined |= focused.pixelColor(x + dx, 23) != background;
    EXPECT_TRUE(outlined);
}

TEST_F(RowDrawing, TheControlPaintsItsRowsThroughDrawItem)
{
    list.SetItemText(0, ColumnStats, QStringLiteral("failed"));
    view.widget()->resize(900, 200);
    view.widget()->show();
    // The cast gives access to the model and the header, which the plain widget pointer does not
    // offer.
    auto* tree = static_cast<QTreeView*>(list.widget());
    // The view learns of new rows in batches.
    ASSERT_TRUE(testenv::pumpUntil([&] { return tree->model()->rowCount() == list.GetItemCount(); }));
    QImage shot = list.widget()->grab().toImage();
    // The grab includes the header, so the first row begins below it.
    int top = tree->header()->height();
    // Filename is 200 pixels wide and Stats at least 100, so this rectangle lies inside the first
    // row's Stats cell.
    QRect statsOfFirstRow(200, top, 100, list.rowHeight());
    int redPixels = 0;
    for (int y = statsOfFirstRow.top(); y <= statsOfFirstRow.bottom(); ++y)
        for (int x = statsOfFirstRow.left(); x <= statsOfFirstRow.right(); ++x)
            redPixels += distance(shot.pixelColor(x, y), QColor(255, 0, 0)) <= 80;
    // The font here is the control's own, with thinner strokes than in render(), so a few nearly
    // red pixels are enough to show that the state colour was used.
    EXPECT_GT(redPixels, 3);
}

} // namespace
