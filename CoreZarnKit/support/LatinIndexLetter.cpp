#include "CoreZarnKit/support/LatinIndexLetter.h"

#include "CoreZarnKit/support/Graphemes.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace czk {

namespace {

// Made once; a transliterator keeps state while it works, so calls take turns.
struct SharedTransliterator {
    std::mutex lock;
    std::unique_ptr<icu::Transliterator> transliterator;

    SharedTransliterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
};

SharedTransliterator &shared()
{
    static SharedTransliterator instance;
    return instance;
}

// Whether the name's first character is a whole grapheme by itself in one UTF-16 unit: it is no
// surrogate or Hangul jamo, and what follows it is no mark, joiner, variation selector or jamo
// that would extend it. The name then needs no segmenting.
bool startsWithSingleUnitGrapheme(QStringView name)
{
    const char16_t first = name.front().unicode();
    if (QChar::isSurrogate(first) || (first >= 0x1100 && first <= 0x11FF) || (first >= 0xAC00 && first <= 0xD7A3) ||
        first == u'\r')
        return false;
    if (name.size() == 1)
        return true;
    const QChar next = name[1];
    if (next.isSurrogate() || next.isMark() || next.unicode() == 0x200C || next.unicode() == 0x200D ||
        (next.unicode() >= 0xFE00 && next.unicode() <= 0xFE0F) || (next.unicode() >= 0x1100 && next.unicode() <= 0x11FF))
        return false;
    return true;
}

} // namespace

QString latinAscii(QStringView text)
{
    SharedTransliterator &t = shared();
    if (!t.transliterator)
        return text.toString();
    icu::UnicodeString value(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    {
        std::lock_guard guard(t.lock);
        t.transliterator->transliterate(value);
    }
    return QString(reinterpret_cast<const QChar *>(value.getBuffer()), value.length());
}

QString latinIndexLetter(QStringView name)
{
    // An ASCII character the transliterator would leave as it is, unless a combining mark
    // follows it (then it goes through the transliterator with its mark).
    if (!name.isEmpty() && name.front().unicode() < 128 && (name.size() == 1 || name[1].unicode() < 0x300)) {
        const QChar c = name.front();
        return c.isLetter() ? QString(c.toUpper()) : QStringLiteral("#");
    }
    const qsizetype first = name.isEmpty() ? 0 : (startsWithSingleUnitGrapheme(name) ? 1 : graphemePrefixLength(name, 1));
    if (first == 0)
        return QStringLiteral("#");
    const QString latin = latinAscii(name.left(first)).toUpper();
    if (latin.isEmpty())
        return QStringLiteral("#");
    const QChar c = latin.front();
    if (c.unicode() < 128 && c.isLetter())
        return QString(c);
    return QStringLiteral("#");
}

} // namespace czk
