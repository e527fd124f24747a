/*
 * Works out the column texts of a list row from its file item and display options, and controls
 * when the view hears of a new row. A row set without notice is stored at once, but its changed
 * signal is held back until showPending or a later setRow with notice. Missing values mostly
 * become a dash or an empty string here, so the view needs no rules of its own for them.
 */
#include "Quorvel/features/files/list/FileListRow.h"

#include "Quorvel/features/files/list/FilesColumnHeaders.h"

#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"

namespace quorvel {

namespace {

// Blanks at either end of a location: spaces and tabs, not line breaks.
QString trimBlanks(const QString &text)
{
    // The second loop stops at begin, so a text of blanks alone ends with both equal and gives an
    // empty string. For a space, a tab, "a b" and a space, begin becomes 2 and end 5, which leaves
    // "a b"; the inner blank stays.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QVariantList labelMaps(const QList<czk::FileLabel> &labels, int count)
{
    QVariantList maps;
    for (const czk::FileLabel &label : labels.mid(0, count))
        maps << QVariantMap{{QStringLiteral("id"), label.id},
                            {QStringLiteral("name"), label.name},
                            {QStringLiteral("color"), label.color}};
    return maps;
}

// The two actions count only by being set or not, since std::function values can't be compared.
// Their presence still matters: onOpenLocation decides whether the location is a link.
bool FileListRow::operator==(const FileListRow &other) const
{
    return item == other.item && selected == other.selected && showCover == other.showCover
           && thumbnailReloadToken == other.thumbnailReloadToken && highlight == other.highlight
           && showStarTime == other.showStarTime && showLocation == other.showLocation
           && locationText == other.locationText && bool(onOpenLocation) == bool(other.onOpenLocation)
           && showReceiveStatus == other.showReceiveStatus && displayTime == other.displayTime
           && videoDurationSeconds == other.videoDurationSeconds && watchPercent == other.watchPercent
           && showSelectionCheckbox == other.showSelectionCheckbox
           && bool(onFolderNameClick) == bool(other.onFolderNameClick);
}

void FileListRowObject::setRow(FileListRow row, bool notify)
{
    // Compared before the move below, which replaces the old row and empties the new one.
    const bool differs = !(row == m_row);
    // The actions are not compared: the newest ones are kept even when nothing is drawn again.
    m_row = std::move(row);
    // An unreported difference is carried over: after a silent change from A to B, setting B again
    // with notice still emits changed. Going silently from A to B and back to A also leaves the
    // flag set, which costs one extra redraw.
    m_pending = m_pending || differs;
    if (notify)
        showPending();
}

void FileListRowObject::showPending()
{
    if (!m_pending)
        return;
    // Cleared before the signal, so a difference set by a slot during changed stays pending
    // instead of being wiped afterwards.
    m_pending = false;
    emit changed();
}

FileThumb FileListRow::thumb() const
{
    return FileThumbIcon::describe(item, kThumbSize, showCover);
}

QString FileListRow::nameText() const
{
    return stripLineBreaks(item.name);
}

QString FileListRow::nameHtml(const QColor &highlightColor) const
{
    return highlightedNameText(item.name, highlight, highlightColor);
}

QString FileListRow::checkboxTooltip() const
{
    return selected ? QStringLiteral("取消选择") : QStringLiteral("选择");
}

QVariantList FileListRow::labels() const
{
    return labelMaps(item.labels, kShownLabels);
}

QString FileListRow::videoDurationText() const
{
    const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
    const bool media = kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio;
    // A file that is itself video or audio shows no duration here; a folder does, whatever kind
    // was found for it, and so does a file of another kind. A folder with 3600 gets the text, a
    // video file with 3600 doesn't, and a folder with 0 doesn't.
    if ((!item.isFolder && media) || videoDurationSeconds.value_or(0) <= 0)
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("(视频：%@)"),
                                                   formatDurationVerbose(*videoDurationSeconds));
}

QString FileListRow::watchText() const
{
    // Unlike the grid cell's text, this one doesn't exclude folders: a set percentage is enough.
    if (!watchPercent)
        return {};
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("观看至%lld%%"), *watchPercent);
}

QString FileListRow::sizeText() const
{
    // With the receive status shown, a folder's size is formatted like a file's instead of being
    // replaced by the dash.
    if (item.isFolder && !showReceiveStatus)
        return QStringLiteral("-");
    return formatFileSize(item.size);
}

QString FileListRow::timeText() const
{
    return displayTime ? formatDateTime(displayTime) : QString();
}

QString FileListRow::starTimeText() const
{
    return formatDateTime(item.starTime);
}

QString FileListRow::locationShown() const
{
    // Unset, empty and all-blank locations come out the same, as a dash.
    const QString trimmed = trimBlanks(locationText.value_or(QString()));
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

bool FileListRow::locationIsLink() const
{
    // Needs both an action and a text that isn't blank, so the dash of an empty location is never
    // a link.
    return onOpenLocation && !trimBlanks(locationText.value_or(QString())).isEmpty();
}

QString FileListRow::locationTooltip() const
{
    const QString trimmed = trimBlanks(locationText.value_or(QString()));
    // A link's tooltip names the action and its target; otherwise it is the bare text, which for a
    // blank location is empty and not the dash.
    if (locationIsLink())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("进入「%@」"), trimmed);
    return trimmed;
}

bool FileListRow::receiveHasText() const
{
    return !item.receiveStateText.value_or(QString()).isEmpty();
}

bool FileListRow::receiveFinished() const
{
    // Judged by the state number alone, so a row can count as finished while its text is still the
    // dash.
    return item.receiveState == 1;
}

QString FileListRow::receiveText() const
{
    // The text is dereferenced only after receiveHasText has found it set and not empty.
    return receiveHasText() ? *item.receiveStateText : QStringLiteral("-");
}

int FileListRowObject::fittingColumns(double available, bool starTime, bool location, bool receiveStatus)
{
    // The first two widths are in every list; the optional ones follow in a fixed order. With all
    // three flags the list is 110, 170, 150, 150, 90, which is 670 in all; with none it is 280.
    QList<double> widths{110, 170};
    if (starTime)
        widths << 150;
    if (location)
        widths << 150;
    if (receiveStatus)
        widths << 90;
    return FilesColumnHeaders::fittingColumns(available, widths);
}

} // namespace quorvel
