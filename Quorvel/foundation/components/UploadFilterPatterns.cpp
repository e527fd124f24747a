/*
 * Splits the stored upload filter into patterns and tests file names against them.
 */
#include "Quorvel/foundation/components/UploadFilterPatterns.h"

#include "CoreZarnKit/support/SpaceTrim.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

QStringList uploadFilterPatterns(const platform::UserDefaults &defaults)
{
    QStringList patterns;
    const QString text = kUploadFilter.read(defaults);
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString pattern = czk::trimmedOfSpaces(part);
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

bool matchesUploadFilter(const QString &path, const QStringList &patterns)
{
    // "/a/b/x.tmp" gives "x.tmp"; a path without a slash is used whole.
    const QString name = path.section(QLatin1Char('/'), -1);
    for (const QString &pattern : patterns) {
        // For "*.tmp" the star is cut off and the name must end with ".tmp", so "x.tmp" matches.
        if (pattern.startsWith(QLatin1Char('*')) ? name.endsWith(QStringView(pattern).mid(1)) : name == pattern)
            return true;
    }
    return false;
}

} // namespace quorvel
