/*
 * Builds the text of a run's output without writing any of it. Ended rows become tab-separated
 * lines whose fields are escaped one by one, so a tab or line feed in a file name cannot be taken
 * for a separator. The live line is fitted to a width: bar and count first, then the overall
 * progress, then as many running rows as have room.
 */
#include "cli/report_format.h"

#include <algorithm>

namespace {

constexpr int kBarCells = 20;
constexpr int kMinimumWidth = 20;

QString bar(int ended, int total)
{
    // Rounded down, so the bar is full only when every row has ended: 3 of 7 gives 60 / 7 = 8
    // cells. The product is taken in 64 bits so that it cannot overflow, and a total of 0 gives an
    // empty bar.
    const int filled = total > 0 ? static_cast<int>(static_cast<qint64>(kBarCells) * ended / total) : 0;
    return u'[' + QString(filled, u'#') + QString(kBarCells - filled, u'-') + u']';
}

} // namespace

QString EscapeField(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // The backslash is escaped too, or a name holding a backslash and a t would read like an
        // escaped tab.
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString RowEndLine(const QString& state, const QString& source, const QStringList& files, const QString& reason)
{
    QString line = EscapeField(state) + u'\t' + EscapeField(source);
    for (const QString& file : files)
        line += u'\t' + EscapeField(file);
    if (!reason.isEmpty())
        line += u'\t' + QString::fromUtf16(kReasonPrefix) + EscapeField(reason);
    return line + u'\n';
}

QString LiveLine(const LiveProgress& progress, int width)
{
    width = std::max(width, kMinimumWidth);
    QString line = QStringLiteral("%1 %2/%3").arg(bar(progress.rowsEnded, progress.rowsTotal))
                       .arg(progress.rowsEnded).arg(progress.rowsTotal);
    if (!progress.overall.isEmpty())
        line += QStringLiteral(" \u00b7 ") + progress.overall;
    const std::vector<RunningRow>& running = progress.running;
    const QString separator = QStringLiteral(" | ");
    // After the overall progress the rows stand apart from it as they do from each other.
    const QString first = progress.overall.isEmpty() ? QStringLiteral(" ") : separator;
    constexpr qsizetype kShortestName = 4;
    // As many rows as leave each of them room for a name, the rest counted at the end.
    for (auto shown = static_cast<qsizetype>(running.size()); shown > 0; --shown) {
        const qsizetype hidden = static_cast<qsizetype>(running.size()) - shown;
        const QString more = hidden > 0 ? QStringLiteral(" +%1 more").arg(hidden) : QString();
        // With width 79, a 27-character line so far and two rows whose states have 8 characters,
        // the share is 52 / 2 = 26. That leaves the names 26 - 1 - 2 - 8 = 15 and 26 - 3 - 2 - 8 =
        // 13, so both rows fit.
        const qsizetype share = (width - line.size() - more.size()) / shown;
        bool fits = true;
        for (qsizetype i = 0; i < shown && fits; ++i) {
            const qsizetype before = i == 0 ? first.size() : separator.size();
            fits = share - before - 2 - running[static_cast<std::size_t>(i)].state.size() >= kShortestName;
        }
        if (!fits)
            continue;
        for (qsizetype i = 0; i < shown; ++i) {
            const RunningRow& row = running[static_cast<std::size_t>(i)];
            const QString before = i == 0 ? first : separator;
            const QString tail = QLatin1String(": ") + row.state;
            // Each row gets an equal share of the room still left; a short name leaves room to the next.
            const qsizetype room = (width - line.size() - more.size()) / (shown - i) - before.size() - tail.size();
            QString name = row.name;
            // The end of the name is kept; with the ellipsis it fills the room exactly.
            if (name.size() > room)
                name = QChar(0x2026) + name.right(room - 1);
            line += before + name + tail;
        }
        line += more;
        break;
    }
    // Bar, count and overall progress are not fitted above: the bar alone has 22 characters, more
    // than the smallest width.
    return line.left(width);
}
