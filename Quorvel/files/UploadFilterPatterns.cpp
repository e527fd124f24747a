/*
 * Turns the stored comma-separated text into a list of patterns, in their stored order and with
 * duplicates kept.
 */
#include "Quorvel/files/UploadFilterPatterns.h"

#include "platform/defaults/UserDefaults.h"

namespace quorvel {

QStringList uploadFilterPatterns(const platform::UserDefaults &defaults)
{
    QStringList patterns;
    const auto text = defaults.string(QStringLiteral("uploadFilter"));
    if (!text)
        return patterns;
    for (QString part : text->split(QLatin1Char(','))) {
        qsizetype start = 0;
        qsizetype end = part.size();
        while (start < end && (part[start] == QLatin1Char(' ') || part[start] == QLatin1Char('\t')))
            ++start;
        while (end > start && (part[end - 1] == QLatin1Char(' ') || part[end - 1] == QLatin1Char('\t')))
            --end;
        // Spaces inside a part stay: the text " *.tmp, ,my file" gives "*.tmp" and "my file".
        if (end > start)
            patterns << part.mid(start, end - start);
    }
    return patterns;
}

} // namespace quorvel
