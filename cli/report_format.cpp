#include "cli/report_format.h"

#include <algorithm>

namespace {

constexpr int kBarCells = 20;
constexpr int kMinimumWidth = 20;

QString bar(int ended, int total)
{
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
    if (!progress.name.isEmpty()) {
        const QString tail = QLatin1String(": ") + progress.state;
        const qsizetype room = width - line.size() - 1 - tail.size();
        QString name = progress.name;
        if (room < 4)
            name.clear();
        else if (name.size() > room)
            name = QChar(0x2026) + name.right(room - 1);
        if (!name.isEmpty())
            line += u' ' + name + tail;
    }
    return line.left(width);
}
