/*
 * Walks the text once and closes a sentence at a terminator, or at maxLength units when none comes
 * sooner. The terminator stays with its sentence, pieces that hold only blanks are dropped, and
 * each range locates the trimmed sentence in the text passed in.
 */
#include "CoreZarnKit/ebook/SentenceSplitter.h"

#include <QChar>

#include <algorithm>

namespace czk {

namespace {

bool isTrim(char16_t u) { return u == 0x09 || u == 0x0A || u == 0x0D || u == 0x20 || u == 0x3000; }

bool isTerminator(const QString &text, qsizetype i)
{
    switch (text[i].unicode()) {
    case 0x000A:
    case 0x0021:
    case 0x003B:
    case 0x003F:
    case 0x2026:
    case 0x3002:
    case 0xFF01:
    case 0xFF1B:
    case 0xFF1F:
        return true;
    case 0x002E:
        // A full stop ends a sentence only before a blank or at the end, so "3.14" stays whole.
        return i + 1 == text.size() || isTrim(text[i + 1].unicode());
    default:
        return false;
    }
}

// The range s...e (inclusive) trimmed; empty when nothing is left.
TextRange trimmed(const QString &text, qsizetype s, qsizetype e)
{
    while (s <= e && isTrim(text[s].unicode()))
        ++s;
    while (e >= s && isTrim(text[e].unicode()))
        --e;
    return {s, e >= s ? e - s + 1 : 0};
}

} // namespace

bool EbookSentence::isSpeakable() const
{
    // Goes by code points, since half of a surrogate pair has no letter category of its own.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            break;
        }
    }
    return false;
}

QList<EbookSentence> SentenceSplitter::split(const QString &text, qint64 maxLength)
{
    QList<EbookSentence> sentences;
    const qsizetype n = text.size();
    qsizetype s = 0;
    auto emitRange = [&](qsizetype from, qsizetype to) {
        const TextRange range = trimmed(text, from, to);
        if (range.length > 0)
            sentences.append({text.mid(range.location, range.length), range});
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (isTerminator(text, i)) {
            // "What?!" gives "What?" and then "!", which isSpeakable() refuses.
            emitRange(s, i);
            s = i + 1;
        } else if ((i + 1) - s >= maxLength) {
            // With s = 10 and maxLength 5 the cut falls after index 14; blanks count towards the
            // limit although they are trimmed afterwards.
            emitRange(s, i);
            s = i + 1;
        }
    }
    if (s < n)
        emitRange(s, n - 1);
    return sentences;
}

} // namespace czk
