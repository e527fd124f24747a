/*
 * Turns a name into a single path component by replacing separators, with a last resort that is
 * neither empty nor made only of full stops.
 */
#include "CoreZarnKit/support/LocalFileNames.h"

#include <algorithm>

namespace czk::LocalFileNames {

bool isEmptyOrDots(const QString &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == QLatin1Char('.'); });
}

QString safeFallback(const QString &fallback)
{
    QString name = fallback;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return isEmptyOrDots(name) ? QLatin1Char('_') + name : name;
}

QString safeLocalName(const std::optional<QString> &name, const QString &fallback)
{
    if (!name)
        return safeFallback(fallback);
    QString result = *name;
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    result.replace(QLatin1Char(':'), QLatin1Char('_'));
    // Trimmed before the test below, so that " .. " becomes ".." and gives way to the fallback.
    result = result.trimmed();
    return isEmptyOrDots(result) ? safeFallback(fallback) : result;
}

} // namespace czk::LocalFileNames
