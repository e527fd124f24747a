#include "CoreZarnKit/ebook/CleanTitle.h"

#include <QList>
#include <QStringList>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace czk {

namespace {

bool breaksLine(char32_t first)
{
    return first == 0x0A || first == 0x0B || first == 0x0C || first == 0x0D || first == 0x85 || first == 0x2028 || first == 0x2029;
}

} // namespace

QString cleanTitle(const QString &title)
{
    if (title.isEmpty())
        return title;
    // Most titles hold no break or tab: then only runs of blanks can change, and no character
    // boundaries need finding.
    const bool plain = std::none_of(title.cbegin(), title.cend(), [](QChar c) {
        return (c.unicode() >= 0x09 && c.unicode() <= 0x0D) || breaksLine(c.unicode());
    });
    if (plain) {
        if (!title.startsWith(QLatin1Char(' ')) && !title.endsWith(QLatin1Char(' ')) && !title.contains(QStringLiteral("  ")))
            return title;
        return title.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    }
    QString blanked;
    blanked.reserve(title.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode(reinterpret_cast<const UChar *>(title.utf16()), int32_t(title.size()));
    if (U_SUCCESS(status) && breaks) {
        breaks->setText(unicode);
        int32_t start = breaks->first();
        for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
            const QStringView character = QStringView(title).mid(start, end - start);
            const char32_t first = character.toUcs4().value(0);
            const bool single = character.size() == 1;
            // A line break begins the character (CR LF is one character); a tab, VT or FF must
            // be the whole character.
            if (breaksLine(first) || (single && (first == 0x09 || first == 0x0B || first == 0x0C)))
                blanked += QLatin1Char(' ');
            else
                blanked += character;
        }
    } else {
        blanked = title;
    }
    const QStringList pieces = blanked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return pieces.join(QLatin1Char(' '));
}

} // namespace czk
