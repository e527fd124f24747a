/*
 * Builds display strings, placeholder avatar colours and initials, and cleaned folder names for
 * the shared-folder views. The functions keep no state: each result depends on the arguments and,
 * for localized text, the interface language.
 */
#include "Quorvel/features/familyshare/ShareViewTexts.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Graphemes.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"

#include <cmath>

namespace quorvel::ShareViewTexts {

QString rowDetail(const czk::FamilyShareItem &item)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld个文件 · %@ · %@"), item.fileCount,
                                                   formatFileSize(item.totalSize), formatDateTime(item.joinTime));
}

QString cellDetail(const czk::FamilyShareItem &item)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%lld个文件 · %@"), item.fileCount,
                                                   formatFileSize(item.totalSize));
}

double avatarHue(const QString &name)
{
    if (name.isEmpty())
        return 0;
    // Decoding to UCS-4 first makes a surrogate pair count as one code point. For "A" (65), 65 *
    // 137.5 = 8937.5, which leaves 297.5 modulo 360, a hue of about 0.826.
    const char32_t first = name.toUcs4().value(0);
    return std::fmod(double(first) * 137.5, 360.0) / 360.0;
}

QColor avatarColor(const QString &name)
{
    return QColor::fromHsvF(float(avatarHue(name)), 0.55f, 0.75f);
}

QString avatarInitial(const QString &name)
{
    // Cuts after a whole grapheme, so an emoji or a letter with combining marks is not split.
    return name.left(czk::graphemePrefixLength(name, 1));
}

QString trimmedName(const QString &typed)
{
    // Separator_Space also covers the no-break space and the ideographic space U+3000. For an
    // all-blank name the first loop reaches end, so the result is empty.
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = typed.size();
    while (start < end && blank(typed[start]))
        ++start;
    while (end > start && blank(typed[end - 1]))
        --end;
    return typed.mid(start, end - start);
}

QString quitQuestion(const QString &shareName)
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("确定要退出共享文件夹「%@」吗？"), shareName);
}

} // namespace quorvel::ShareViewTexts

namespace quorvel {

QString ShareTexts::nameHtml(const QString &name, const QString &keyword, const QColor &highlight)
{
    return highlightedNameText(name, keyword, highlight);
}

} // namespace quorvel
