// Draws the program's pictures at build time: the toolbar strip (seven 24 x 24 images on magenta,
// the transparent colour) and the application icon. Usage: wavory_draw_resources OUTPUT_FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The strip's width and each button's offset and clip follow from this, but the drawings use fixed
// coordinates for a 24-pixel cell and do not scale with it.
constexpr int kSize = 24;
const QColor kMagenta(255, 0, 255);

// Around (17, 17) the badge spans 10.9 to 23.1 with its pen, just inside the cell. Callers draw it
// last so that it lies on top.
void drawPlus(QPainter& p, QPointF centre)
{
    p.setPen(QPen(QColor(20, 110, 20), 1.2));
    p.setBrush(QColor(60, 170, 60));
    QRectF r(centre.x() - 5.5, centre.y() - 5.5, 11, 11);
    p.drawEllipse(r);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(centre.x() - 3, centre.y()), QPointF(centre.x() + 3, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - 3), QPointF(centre.x(), centre.y() + 3));
}

// The outline's coordinates end in .5 so that its 1-wide pen fills whole pixels: the edge at x =
// 4.5 covers 4 to 5 instead of blurring over two columns.
void drawPage(QPainter& p)
{
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(13.5, 2.5);
    page.lineTo(18.5, 7.5);
    page.lineTo(18.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 100), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(210, 210, 220));
    p.drawPolygon(QPolygonF({QPointF(13.5, 2.5), QPointF(13.5, 7.5), QPointF(18.5, 7.5)}));
    // a small waveform on the page
    p.setPen(QPen(QColor(40, 90, 200), 1.3));
    // Half-heights alternate 5 and 3 around y = 13: the first bar runs from 8 to 18, the second
    // from 10 to 16.
    for (int i = 0; i < 5; ++i) {
        double x = 7 + i * 2;
        double h = (i % 2 ? 3.0 : 5.0);
        p.drawLine(QPointF(x, 13 - h), QPointF(x, 13 + h));
    }
}

void addFiles(QPainter& p)
{
    drawPage(p);
    drawPlus(p, QPointF(17, 17));
}

void addFolder(QPainter& p)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 80));
    p.drawRoundedRect(QRectF(1.5, 6.5, 19, 13), 1.5, 1.5);
    p.drawRoundedRect(QRectF(1.5, 4.5, 8, 4), 1, 1);
    p.setBrush(QColor(250, 220, 120));
    // The lighter front starts 3 units below the body's top edge, so a darker strip of the body
    // stays visible behind it.
    p.drawRoundedRect(QRectF(1.5, 9.5, 19, 10), 1.5, 1.5);
    drawPlus(p, QPointF(17, 17));
}

// left is where the lines start: clearList passes 3, setStats passes 10 to leave room for its
// ticks.
void drawListLines(QPainter& p, int left)
{
    p.setPen(QPen(QColor(110, 110, 120), 2, Qt::SolidLine, Qt::FlatCap));
    for (int y : {6, 11, 16})
        p.drawLine(QPointF(left, y), QPointF(20, y));
}

void clearList(QPainter& p)
{
    drawListLines(p, 3);
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(20, 20));
    p.drawLine(QPointF(20, 11), QPointF(11, 20));
}

void setStats(QPainter& p)
{
    drawListLines(p, 10);
    p.setPen(QPen(QColor(30, 90, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The heights repeat those in drawListLines so that each tick sits beside its line; change
    // both together.
    for (int y : {6, 11, 16}) {
        QPolygonF tick({QPointF(2.5, y), QPointF(4.5, y + 2.5), QPointF(8, y - 2.5)});
        p.drawPolyline(tick);
    }
}

void beginConvert(QPainter& p)
{
    p.setPen(QPen(QColor(20, 110, 20), 1));
    p.setBrush(QColor(50, 180, 60));
    p.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(20, 12), QPointF(6, 20.5)}));
}

void stopConvert(QPainter& p)
{
    p.setPen(QPen(QColor(140, 20, 20), 1));
    p.setBrush(QColor(210, 40, 40));
    p.drawRoundedRect(QRectF(5.5, 5.5, 13, 13), 2, 2);
}

void options(QPainter& p)
{
    QPointF c(12, 12);
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        double angle = i * M_PI / teeth;
        double r = (i % 2 == 0) ? 10.0 : 7.5;
        double a0 = angle - M_PI / (teeth * 2.5), a1 = angle + M_PI / (teeth * 2.5);
        QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 3.2, 3.2);
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(QColor(150, 155, 165));
    // Subtracting the hole, rather than painting over it, keeps its middle transparent and gives
    // the inner rim an outline too.
    p.drawPath(gear.subtracted(hole));
}

// Antialiased drawing on transparency, then each pixel either opaque or the mask colour, so that the
// mask removes exactly the background and no pink fringe is left.
QImage flattenOntoMagenta(const QImage& drawn)
{
    QImage out(drawn.size(), QImage::Format_RGB888);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            QColor c = drawn.pixelColor(x, y);
            // Alpha 109 becomes background, 110 becomes solid in the pixel's own colour.
            if (c.alpha() < 110) {
                out.setPixelColor(x, y, kMagenta);
            } else {
                // QColor's comparison includes alpha, so alpha is set first. A drawn pixel of
                // exactly the mask colour then moves one step away from it and is not masked out.
                c.setAlpha(255);
                if (c == kMagenta)
                    c = QColor(254, 0, 254);
                out.setPixelColor(x, y, c);
            }
        }
    }
    return out;
}

QImage toolbarStrip()
{
    // This order is the order of the images in the strip and has to match the commands passed to
    // registerToolBar.
    const std::function<void(QPainter&)> buttons[] = {addFiles, addFolder, clearList, setStats,
                                                       beginConvert, stopConvert, options};
    const int count = static_cast<int>(std::size(buttons));
    QImage drawn(kSize * count, kSize, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count; ++i) {
        // Without the save and restore, the offsets would add up (0, 24, then 72 instead of 48)
        // and pens and brushes would carry over to the next button.
        p.save();
        p.translate(i * kSize, 0);
        p.setClipRect(0, 0, kSize, kSize);
        buttons[i](p);
        p.restore();
    }
    p.end();
    return flattenOntoMagenta(drawn);
}

QImage applicationIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is laid out on a 256-unit square. The divisor is floating-point because 16
    // / 256 in integers would be 0, not 0.0625.
    p.scale(size / 256.0, size / 256.0);
    QLinearGradient back(0, 0, 0, 256);
    back.setColorAt(0, QColor(60, 130, 230));
    back.setColorAt(1, QColor(25, 60, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(12, 12, 232, 232), 44, 44);
    // waveform bars
    const double heights[] = {40, 90, 140, 70, 160, 110, 60, 120, 80, 40};
    p.setBrush(QColor(255, 255, 255, 235));
    for (int i = 0; i < 10; ++i) {
        // Bars are 11 wide with gaps of 7.5, centred on y = 118; the tallest, 160, spans 38 to
        // 198. The arrow is painted afterwards and covers that bar's lower end from y = 190.
        double x = 38 + i * 18.5;
        double h = heights[i];
        p.drawRoundedRect(QRectF(x, 118 - h / 2, 11, h), 5.5, 5.5);
    }
    // the arrow down into a file
    p.setBrush(QColor(255, 200, 60));
    QPolygonF arrow({QPointF(100, 190), QPointF(156, 190), QPointF(156, 176), QPointF(190, 206),
                     QPointF(156, 236), QPointF(156, 222), QPointF(100, 222)});
    p.drawPolygon(arrow);
    p.end();
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Checked after the application object is built, because Qt removes the options it recognises
    // from argc and argv. Exit code 2 means wrong usage, 1 a folder or picture that could not be
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = toolbarStrip().save(out.filePath(QStringLiteral("toolbar.png")));
    // save stands before && ok so that it still runs after an earlier failure; the other way
    // round, one failure would skip the remaining pictures.
    ok = applicationIcon(256).save(out.filePath(QStringLiteral("wavory.png"))) && ok;
    // The icon theme's sizes; wavory-48.png is also the window icon.
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        ok = applicationIcon(size).save(out.filePath(QStringLiteral("wavory-%1.png").arg(size))) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
