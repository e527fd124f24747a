/*
 * Parses dotted version text into integers and orders versions by number, not by text, so 1.10
 * comes after 1.9. A piece that cannot be read still takes its place as 0, which keeps later
 * components in position.
 */
#include "CoreZarnKit/update/AppVersion.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace czk {

AppVersion::AppVersion(const QString &text)
{
    static const QRegularExpression kInteger(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString &part : text.split(QLatin1Char('.'))) {
        const QString piece = part.trimmed();
        bool ok = false;
        // ok stays false when the pattern rejects the piece and is set false on overflow, so both
        // end as 0.
        const qint64 value = kInteger.match(piece).hasMatch() ? piece.toLongLong(&ok, 10) : 0;
        components << (ok ? value : 0);
    }
}

QString AppVersion::toString() const
{
    QStringList parts;
    for (const qint64 component : components)
        parts << QString::number(component);
    return parts.join(QLatin1Char('.'));
}

std::strong_ordering AppVersion::operator<=>(const AppVersion &other) const
{
    const qsizetype count = std::max(components.size(), other.components.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Past the end of the shorter list value() gives 0: 1.2 against 1.2.1 is decided at index
        // 2, 0 before 1.
        const qint64 mine = components.value(i, 0);
        const qint64 theirs = other.components.value(i, 0);
        if (mine != theirs)
            return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

} // namespace czk
