#include "CoreZarnKit/update/AppVersion.h"

#include <QStringList>

#include <algorithm>

namespace czk {

AppVersion::AppVersion(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char('.')))
        components << part.trimmed().toLongLong();
}

std::strong_ordering AppVersion::operator<=>(const AppVersion &other) const
{
    const qsizetype count = std::max(components.size(), other.components.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 mine = components.value(i, 0);
        const qint64 theirs = other.components.value(i, 0);
        if (mine != theirs)
            return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

} // namespace czk
