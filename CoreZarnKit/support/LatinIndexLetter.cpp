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
    const qsizetype first = graphemePrefixLength(name, 1);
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
