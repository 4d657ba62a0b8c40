// Draws the start-up advertisement at build time: 400 x 400 pixels, 24-bit colour.
// Usage: wavory_draw_advert OUTPUT_FILE

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// The side of the square picture. Many positions below are plain numbers chosen for 400, such as
// the link band at 350 + 50, so changing this alone does not scale the drawing.
constexpr int kSize = 400;

void drawBackground(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, kSize);
    sky.setColorAt(0.0, QColor(12, 34, 74));
    sky.setColorAt(0.6, QColor(18, 92, 128));
    sky.setColorAt(1.0, QColor(10, 48, 70));
    p.fillRect(0, 0, kSize, kSize, sky);

    // Beyond its radius a gradient continues with its last colour; that colour has alpha 0, so
    // filling the whole picture leaves the far parts untouched.
    QRadialGradient glow(QPointF(300, 90), 220);
    glow.setColorAt(0.0, QColor(120, 220, 255, 90));
    glow.setColorAt(1.0, QColor(120, 220, 255, 0));
    p.fillRect(0, 0, kSize, kSize, glow);
}

// A sound wave on the left that leaves the picture as level bars on the right: media in, audio out.
void drawWave(QPainter& p)
{
    const double baseline = 205;
    QPainterPath wave;
    wave.moveTo(20, baseline);
    for (int x = 20; x <= 200; ++x) {
        // t runs from 0 at x = 20 to 1 at x = 200. The divisor is a double, as integer division
        // would give 0 until the last step.
        const double t = (x - 20) / 180.0;
        // The envelope is 0 at both ends and 46 in the middle, so the wave meets the baseline on
        // each side. At x = 110, t is 0.5 and the point lies 46 * 1 * cos(1.15), about 19, above
        // the baseline, at y = 186.
        const double amplitude = 46 * std::sin(t * M_PI);
        wave.lineTo(x, baseline - amplitude * std::sin(t * 9 * M_PI) * std::cos(t * 2.3));
    }
    p.setPen(QPen(QColor(150, 235, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);

    QPainterPath arrow;
    arrow.moveTo(208, baseline - 12);
    arrow.lineTo(226, baseline);
    arrow.lineTo(208, baseline + 12);
    p.setPen(QPen(QColor(255, 200, 80), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);

    const int heights[] = {22, 48, 70, 56, 84, 62, 40, 66, 30};
    for (int i = 0; i < 9; ++i) {
        // Bars are 10 wide with gaps of 5, from 240 to 370, and centred on the baseline: the
        // height 84 spans y = 163 to 247. The loop's 9 must match the number of heights.
        const QRectF bar(240 + i * 15, baseline - heights[i] / 2.0, 10, heights[i]);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0.0, QColor(255, 214, 102));
        fill.setColorAt(1.0, QColor(240, 120, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(bar, 3, 3);
    }
}

void drawText(QPainter& p)
{
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    // The shadow is drawn first, 3 pixels right and down, so that the white title covers it.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QRect(3, 33, kSize, 70), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Wavory"));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 30, kSize, 70), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Wavory"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(200, 236, 255));
    p.drawText(QRect(0, 100, kSize, 24), Qt::AlignHCenter, QStringLiteral("Any media file into WAV, MP3 or APE"));

    QFont offer(QStringLiteral("DejaVu Sans"));
    offer.setPixelSize(20);
    offer.setBold(true);
    p.setFont(offer);
    p.setPen(QColor(255, 214, 102));
    p.drawText(QRect(0, 282, kSize, 28), Qt::AlignHCenter, QStringLiteral("More useful products"));
    p.setFont(line);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 312, kSize, 24), Qt::AlignHCenter, QStringLiteral("from Quorvane Technology"));

    // The band that says the picture is a link.
    p.fillRect(QRect(0, 350, kSize, 50), QColor(5, 20, 40, 200));
    QFont link(QStringLiteral("DejaVu Sans"));
    link.setPixelSize(15);
    link.setUnderline(true);
    p.setFont(link);
    p.setPen(QColor(150, 235, 255));
    p.drawText(QRect(0, 350, kSize, 50), Qt::AlignCenter, QStringLiteral("Click to visit www.quorvane.example"));
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before fonts can be used. It also takes Qt's own options, such as -platform, out of
    // argc, so the count below sees only the program's arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavory_draw_advert OUTPUT_FILE\n");
        return 2;
    }
    // A new QImage holds uninitialised pixels; the opaque sky in drawBackground covers them all,
    // so it must be drawn first.
    QImage picture(kSize, kSize, QImage::Format_RGB888);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(p);
    drawWave(p);
    drawText(p);
    p.end();
    // Qt picks the image format from the file name's suffix, so a name without a known one fails
    // here with exit code 1; wrong usage gives 2.
    if (!picture.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "wavory_draw_advert: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
