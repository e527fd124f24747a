/*
 * Trims by moving two indexes towards each other and returns a view into the caller's characters,
 * which must outlive it; wholly dropped text gives an empty view.
 */
#include "CoreZarnKit/support/Blanks.h"

namespace czk {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedWhere(QStringView text, bool (*drop)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && drop(text[start]))
        ++start;
    while (end > start && drop(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QStringView trimmedBlanks(QStringView text)
{
    return trimmedWhere(text, isBlank);
}

} // namespace czk
