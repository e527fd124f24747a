/*
 * Stateless helpers that views call with plain values. iconKindOf() sorts the names and
 * operationIconSource() builds on it, so both agree on which names are system symbols.
 */
#include "Quorvel/foundation/components/controls/FilesControls.h"

#include "Quorvel/foundation/components/Icons.h"
#include "Quorvel/foundation/components/LabelChipColors.h"
#include "Quorvel/foundation/ui/ClientIconAsset.h"

#include "CoreZarnKit/support/Blanks.h"
#include "CoreZarnKit/support/Graphemes.h"

namespace quorvel {

FilesControls::IconKind FilesControls::iconKindOf(const QString &name)
{
    const auto asset = clientIconAssetFromRaw(name);
    // There is no error value: an unknown or misspelt name also ends as a system symbol.
    if (!asset)
        return SystemSymbolIcon;
    if (*asset == ClientIconAsset::starCancel || *asset == ClientIconAsset::remarks)
        return ColouredAssetIcon;
    return TemplateAssetIcon;
}

QUrl FilesControls::operationIconSource(const QString &name, const QColor &foreground)
{
    // An asset drawn in its own colours ignores the tint (the image provider drops it).
    if (iconKindOf(name) == SystemSymbolIcon)
        return Icons::systemSymbol(name, foreground);
    return Icons::clientIcon(name, foreground);
}

QVariantMap FilesControls::chipColors(const QString &hex, Colors::Scheme scheme)
{
    const auto colors = labelChipColors(hex, scheme == Colors::Dark ? ColorScheme::dark : ColorScheme::light);
    return {{QStringLiteral("fill"), colors.fill},
            {QStringLiteral("text"), colors.text},
            {QStringLiteral("border"), colors.border}};
}

QString FilesControls::historyTagText(const QString &keyword)
{
    // The cut is an index in UTF-16 units, not a count of characters. Ten emoji of two units each
    // give 20, the whole size, and stay as they are; with an eleventh the size is 22 and the text
    // is cut at 20.
    const qsizetype cut = czk::graphemePrefixLength(keyword, kHistoryTagMaxCharacters);
    return cut < keyword.size() ? keyword.left(cut) + QChar(0x2026) : keyword;
}

bool FilesControls::hasContent(const QString &text)
{
    return !czk::trimmedBlanks(text).isEmpty();
}

} // namespace quorvel
