#include "CoreZarnKit/support/KeywordMatcher.h"

namespace czk {

namespace {

// Blanks in the sense of the keyword trim: space separators and tab, not line breaks.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool hasNonBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

} // namespace

QList<KeywordMatcher::Range> KeywordMatcher::ranges(const QString &keyword, const QString &text)
{
    QList<Range> found;
    if (!hasNonBlank(keyword) || text.isEmpty())
        return found;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(keyword, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append(Range{at, keyword.size()});
        from = at + keyword.size();
    }
    return found;
}

QList<KeywordMatcher::Range> KeywordMatcher::nsRanges(const QString &keyword, const QString &text)
{
    return ranges(keyword, text);
}

} // namespace czk
