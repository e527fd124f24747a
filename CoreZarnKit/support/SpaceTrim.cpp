/*
 * Moves two indexes inward past the spaces and copies what lies between.
 */
#include "CoreZarnKit/support/SpaceTrim.h"

namespace czk {

namespace {

bool isSpace(QChar c)
{
    // Unicode classes the tab as a control character, so the category test would miss it.
    return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmedOfSpaces(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace czk
