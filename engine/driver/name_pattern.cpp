#include "engine/driver/name_pattern.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <string_view>

namespace {

// The first value of any of keys (FFmpeg's and the common other spellings), trimmed; empty if none.
QString fieldValue(const std::vector<tags::SourceField>& fields, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        for (const tags::SourceField& field : fields) {
            if (tags::SameFieldKey(field.key, key)) {
                const QString value = QString::fromStdString(field.value).trimmed();
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    return {};
}

// "3/12" -> "3"; the part before a "/" of a position field.
QString positionOf(const QString& value) { return value.section(u'/', 0, 0).trimmed(); }

// A number padded to width digits; anything else as it is.
QString padded(const QString& value, int width)
{
    bool number = false;
    const qulonglong n = value.toULongLong(&number);
    return number ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : value;
}

QString resolveField(const QString& name, const std::vector<tags::SourceField>& fields, const QString& baseName,
                     bool* known)
{
    *known = true;
    const auto orElse = [](const QString& value, const QString& fallback) {
        return value.isEmpty() ? fallback : value;
    };
    const QString artist = fieldValue(fields, {"artist"});
    const QString albumArtist = fieldValue(fields, {"album_artist", "albumartist", "album artist"});
    if (name == QLatin1String("artist"))
        return orElse(artist, orElse(albumArtist, QStringLiteral("Unknown Artist")));
    if (name == QLatin1String("albumartist"))
        return orElse(albumArtist, orElse(artist, QStringLiteral("Unknown Artist")));
    if (name == QLatin1String("album"))
        return orElse(fieldValue(fields, {"album"}), QStringLiteral("Unknown Album"));
    if (name == QLatin1String("title"))
        return orElse(fieldValue(fields, {"title"}), baseName);
    if (name == QLatin1String("track"))
        return padded(orElse(positionOf(fieldValue(fields, {"track", "tracknumber"})), QStringLiteral("0")), 2);
    if (name == QLatin1String("disc"))
        return orElse(positionOf(fieldValue(fields, {"disc", "discnumber"})), QStringLiteral("1"));
    if (name == QLatin1String("year")) {
        // "2019-05-01" and "2019" both give the year.
        static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
        const QRegularExpressionMatch year = fourDigits.match(fieldValue(fields, {"date", "year", "originaldate"}));
        return year.hasMatch() ? year.captured() : QStringLiteral("0000");
    }
    if (name == QLatin1String("genre"))
        return orElse(fieldValue(fields, {"genre"}), QStringLiteral("Unknown Genre"));
    if (name == QLatin1String("composer"))
        return orElse(fieldValue(fields, {"composer"}), QStringLiteral("Unknown Composer"));
    if (name == QLatin1String("filename"))
        return baseName;
    *known = false;
    return {};
}

bool notAllowed(QChar c, bool fatSafe)
{
    // Controls (C0, DEL and C1, which a Latin-1 reading of old tags makes) would reach terminals
    // and file lists as commands.
    if (c.category() == QChar::Other_Control || c == u'/')
        return true;
    return fatSafe && QStringView(u":?*\"<>|\\").contains(c);
}

QString replaceNotAllowed(QString text, bool fatSafe)
{
    for (QChar& c : text) {
        if (notAllowed(c, fatSafe))
            c = kReplacementChar;
    }
    return text;
}

// The names FAT and NTFS keep for devices, whatever follows them after a dot.
bool isReservedDeviceName(const QString& component)
{
    static constexpr std::array<const char*, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    const QString stem = component.section(u'.', 0, 0).trimmed().toUpper();
    for (const char* name : kPlain) {
        if (stem == QLatin1String(name))
            return true;
    }
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}

// text cut to at most bytes bytes of UTF-8, never inside a character.
QString cutToBytes(QString text, int bytes)
{
    while (text.toUtf8().size() > bytes) {
        const bool pair =
            text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate();
        text.chop(pair ? 2 : 1);
    }
    return text;
}

// Spaces at both ends go, and for FAT dots at the end too; these may uncover one another.
QString trimEnds(QString text, bool fatSafe)
{
    text = text.trimmed();
    while (fatSafe && (text.endsWith(u'.') || text.endsWith(u' ')))
        text.chop(1);
    return text;
}

QString finishComponent(QString component, int mostBytes, bool fatSafe)
{
    // "." and ".." would name the folder itself or the one above it.
    component = component.trimmed();
    if (!component.isEmpty() && component.count(u'.') == component.size())
        component.fill(kReplacementChar);
    component = trimEnds(component, fatSafe);
    if (fatSafe && isReservedDeviceName(component)) {
        const qsizetype dot = component.indexOf(u'.');
        component.insert(dot < 0 ? component.size() : dot, kReplacementChar);
    }
    component = trimEnds(cutToBytes(component, mostBytes), fatSafe);
    return component.isEmpty() ? QString(kReplacementChar) : component;
}

} // namespace

QString NameFromPattern(const QString& pattern, const std::vector<tags::SourceField>& fields,
                        const QString& sourceBaseName, bool fatSafe)
{
    // The components as the pattern's own "/" divides them; fields never divide.
    struct Component {
        QString text;
        bool hasField = false;
    };
    std::vector<Component> components(1);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'/') {
            components.emplace_back();
            ++i;
            continue;
        }
        if (c == u'<') {
            const qsizetype close = pattern.indexOf(u'>', i + 1);
            if (close > i) {
                bool known = false;
                const QString name = pattern.mid(i + 1, close - i - 1).trimmed().toLower();
                const QString value = resolveField(name, fields, sourceBaseName, &known);
                if (known) {
                    components.back().text += replaceNotAllowed(value, fatSafe);
                    components.back().hasField = true;
                    i = close + 1;
                    continue;
                }
            }
        }
        components.back().text += notAllowed(c, fatSafe) ? QChar(kReplacementChar) : c;
        ++i;
    }

    // A folder the pattern leaves empty (a leading "/", "a//b") is none; the name itself is always
    // there, the source's name where the pattern gives none.
    QStringList kept;
    for (std::size_t n = 0; n < components.size(); ++n) {
        Component& component = components[n];
        const bool last = n + 1 == components.size();
        if (!component.hasField && component.text.trimmed().isEmpty()) {
            if (!last)
                continue;
            component.text = replaceNotAllowed(sourceBaseName, fatSafe);
        }
        kept.push_back(
            finishComponent(component.text, last ? kMostNameBytes - kExtensionRoom : kMostNameBytes, fatSafe));
    }
    return kept.join(u'/');
}
