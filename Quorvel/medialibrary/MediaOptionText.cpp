/*
 * Turns stored string-table keys into shown labels and back, and orders keys by those labels.
 * Folding runs through one ICU transliterator shared by the whole process. The ordering uses the
 * folded form only to choose a comparison, then compares the unfolded labels or the raw keys.
 */
#include "Quorvel/medialibrary/MediaOptionText.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QCollator>
#include <QLocale>

#include <memory>
#include <mutex>

namespace quorvel {

namespace {

struct DiacriticFolder {
    std::mutex lock;
    std::unique_ptr<icu::Transliterator> transliterator;

    DiacriticFolder()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("NFD; [:Nonspacing Mark:] Remove; NFC"), UTRANS_FORWARD, status));
        // With no transliterator, foldedDiacritics() hands its input back unchanged instead of
        // failing.
        if (U_FAILURE(status))
            transliterator.reset();
    }
};

bool hasLeadingAsciiLetter(const QString &label)
{
    // "Élan" folds to "Elan" and passes; a label that starts with a Chinese character does not.
    const QString folded = foldedDiacritics(label);
    if (folded.isEmpty())
        return false;
    const QChar first = folded.front();
    return first.unicode() < 0x80 && first.isLetter();
}

} // namespace

QString localizedLabel(const QString &key)
{
    if (key.isEmpty())
        return {};
    return czk::AppLanguageBundle::localized(key);
}

QString canonicalOption(const QString &label, const QString &current, const QStringList &options)
{
    // Several keys may share one label. If "k1" and "k2" both read "X" and "k2" is stored,
    // checking it first keeps "k2" instead of switching to "k1".
    if (!current.isEmpty() && localizedLabel(current) == label)
        return current;
    for (const QString &option : options) {
        if (localizedLabel(option) == label)
            return option;
    }
    return label;
}

QString foldedDiacritics(const QString &text)
{
    static DiacriticFolder folder;
    if (!folder.transliterator || text.isEmpty())
        return text;
    icu::UnicodeString value(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    {
        // All threads share the one transliterator, so its use is serialized; the value being
        // changed is local.
        std::lock_guard guard(folder.lock);
        folder.transliterator->transliterate(value);
    }
    // The length is passed because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar *>(value.getBuffer()), value.length());
}

bool localizedNameLessThan(const QString &a, const QString &b)
{
    const QString labelA = localizedLabel(a);
    const QString labelB = localizedLabel(b);
    if (hasLeadingAsciiLetter(labelA) && hasLeadingAsciiLetter(labelB)) {
        QCollator collator{QLocale(czk::AppLanguageBundle::currentLanguage())};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator.compare(labelA, labelB) < 0;
    }
    return a < b;
}

} // namespace quorvel
