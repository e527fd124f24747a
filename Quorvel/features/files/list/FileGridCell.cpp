/*
 * Derives the texts, marks and rich-text name of a grid cell from its file item and list state,
 * computing each on request and storing none. The plain mark list and the rich text walk the same
 * sequence of star, label dots, remark and lock, and share the label limit and the dot colour
 * rule. A change to that sequence has to be made in both, or the mark list no longer describes
 * what is drawn.
 */
#include "Quorvel/features/files/list/FileGridCell.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/Icons.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <cmath>

namespace quorvel {

namespace {

// The label dots are drawn at 7 of the name's 12.
constexpr double kDotRatio = 7.0 / 12.0;

QString symbolImage(const QString &symbol, const QColor &color, double side)
{
    // Rounded to whole pixels and kept at 1 or more: a name size of 12 gives a dot of 7, and a
    // side of 0.4 gives 1.
    const int px = std::max(1, int(std::lround(side)));
    // The address is escaped so that a quote or ampersand in it can't end the attribute. The
    // second marker stands twice, so one arg fills both width and height.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\">")
        .arg(Icons::systemSymbol(symbol, color).toString().toHtmlEscaped())
        .arg(px);
}

} // namespace

// Two std::function values can't be compared, so the folder-name action counts only by being set
// or not; swapping one handler for another leaves the cells equal.
bool FileGridCell::operator==(const FileGridCell &other) const
{
    return item == other.item && selected == other.selected && showCover == other.showCover
           && thumbnailReloadToken == other.thumbnailReloadToken && highlight == other.highlight
           && videoDuration == other.videoDuration && watchPercent == other.watchPercent
           && bool(onFolderNameClick) == bool(other.onFolderNameClick);
}

QString FileGridCell::nameText() const
{
    return stripLineBreaks(item.name);
}

QString FileGridCell::folderDurationText() const
{
    // An unset, zero or negative duration falls under the same test, so the dereference below is
    // reached only with a value above 0.
    if (!item.isFolder || videoDuration.value_or(0) <= 0)
        return {};
    return formatDuration(*videoDuration);
}

QString FileGridCell::secondLine(const QDateTime &now) const
{
    if (!item.isFolder)
        return formatFileSize(item.size);
    const std::optional<QDateTime> time = item.modifiedTime ? item.modifiedTime : item.updateTime;
    return time ? formatListTime(time, now) : QString();
}

QString FileGridCell::watchText() const
{
    // Passing this test means the item is a file and watchPercent is set, which the dereference
    // relies on. The doubled percent sign prints as one: 42 gives "观看至42%".
    if (!showsWatchProgress())
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("观看至%lld%%"), *watchPercent);
}

QColor FileGridCell::labelDotColor(const QString &color, const QColor &accent, const QColor &tertiary)
{
    // The comparison ignores case, so "#ffffff" also gets the tertiary colour.
    if (color.isEmpty() || color.compare(QLatin1String("#FFFFFF"), Qt::CaseInsensitive) == 0)
        return tertiary;
    return colorFromHex(color).value_or(accent);
}

QStringList FileGridCell::marks(const QColor &accent, const QColor &tertiary) const
{
    QStringList marks;
    if (item.isStarred)
        marks << QStringLiteral("star");
    // Five labels give three dots, and a shorter list is taken whole.
    for (const czk::FileLabel &label : item.labels.mid(0, kShownLabels))
        marks << QStringLiteral("dot:") + labelDotColor(label.color, accent, tertiary).name();
    if (item.hasRemark)
        marks << QStringLiteral("note");
    if (item.isHidden)
        marks << QStringLiteral("lock");
    return marks;
}

QString FileGridCell::nameHtml(const QColor &accent, const QColor &tertiary, const QColor &amber,
                               double pixelSize) const
{
    QString html;
    const QString blank = QStringLiteral(" ");
    if (item.isStarred)
        html += symbolImage(QStringLiteral("star.fill"), amber, pixelSize) + blank;
    const QList<czk::FileLabel> shown = item.labels.mid(0, kShownLabels);
    // Dots follow each other without a blank; a single one closes the row, and only when there was
    // a dot, so an unlabelled name isn't pushed to the right.
    for (const czk::FileLabel &label : shown)
        html += symbolImage(QStringLiteral("circle.fill"), labelDotColor(label.color, accent, tertiary),
                            pixelSize * kDotRatio);
    if (!shown.isEmpty())
        html += blank;
    if (item.hasRemark)
        html += symbolImage(QStringLiteral("note.text"), tertiary, pixelSize) + blank;
    if (item.isHidden)
        html += symbolImage(QStringLiteral("lock.fill"), tertiary, pixelSize) + blank;
    return html + highlightedNameText(item.name, highlight, accent);
}

} // namespace quorvel
