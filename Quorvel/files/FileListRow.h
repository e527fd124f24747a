#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/files/FileThumbIcon.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quorvel {

// Runs an optional action of a row or cell; an absent one does nothing.
// Taken by value: the action can replace the row that holds it (opening a folder lists
// another one), so it runs from its own copy.
inline void runAction(std::function<void()> action)
{
    if (action)
        action();
}

// One row of the file list in list view, as a value: the entry, what the screen decided to
// show of it, and the actions its controls run (FileListRow.qml draws it; the view takes it as
// `row` and calls the invokable actions). The list draws a row again only when the new value
// differs from the old (operator==): the data is compared, closures are not (the optional ones
// only by presence). Every text the view shows is made here. Main thread.
struct FileListRow {
    Q_GADGET
    Q_PROPERTY(QString id READ id FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
    Q_PROPERTY(qint64 thumbnailReloadToken MEMBER thumbnailReloadToken FINAL)
    Q_PROPERTY(FileThumb thumb READ thumb FINAL)
    Q_PROPERTY(QString nameText READ nameText FINAL)
    Q_PROPERTY(QString nameTooltip READ nameTooltip FINAL)
    Q_PROPERTY(bool hasHighlight READ hasHighlight FINAL)
    Q_PROPERTY(bool hasFolderNameClick READ hasFolderNameClick FINAL)
    Q_PROPERTY(bool showSelectionCheckbox MEMBER showSelectionCheckbox FINAL)
    Q_PROPERTY(QString checkboxTooltip READ checkboxTooltip FINAL)
    Q_PROPERTY(bool isStarred READ isStarred FINAL)
    Q_PROPERTY(int score READ score FINAL)
    Q_PROPERTY(bool hasRemark READ hasRemark FINAL)
    Q_PROPERTY(bool isHidden READ isHidden FINAL)
    Q_PROPERTY(QVariantList labels READ labels FINAL)
    Q_PROPERTY(QString videoDurationText READ videoDurationText FINAL)
    Q_PROPERTY(bool hasWatchPercent READ hasWatchPercent FINAL)
    Q_PROPERTY(QString watchText READ watchText FINAL)
    Q_PROPERTY(QString sizeText READ sizeText FINAL)
    Q_PROPERTY(QString timeText READ timeText FINAL)
    Q_PROPERTY(bool showStarTime MEMBER showStarTime FINAL)
    Q_PROPERTY(QString starTimeText READ starTimeText FINAL)
    Q_PROPERTY(bool showLocation MEMBER showLocation FINAL)
    Q_PROPERTY(QString locationShown READ locationShown FINAL)
    Q_PROPERTY(bool locationIsLink READ locationIsLink FINAL)
    Q_PROPERTY(QString locationTooltip READ locationTooltip FINAL)
    Q_PROPERTY(bool showReceiveStatus MEMBER showReceiveStatus FINAL)
    Q_PROPERTY(bool receiveHasText READ receiveHasText FINAL)
    Q_PROPERTY(bool receiveFinished READ receiveFinished FINAL)
    Q_PROPERTY(QString receiveText READ receiveText FINAL)
public:
    // Side of the row's thumbnail.
    static constexpr double kThumbSize = 30;
    // Labels shown as chips; further ones are not indicated.
    static constexpr int kShownLabels = 3;

    czk::FileItem item;
    bool selected = false;
    bool showCover = false;
    qint64 thumbnailReloadToken = 0;
    QString highlight;
    bool showStarTime = false;
    bool showLocation = false;
    std::optional<QString> locationText;
    std::function<void()> onOpenLocation;
    bool showReceiveStatus = false;
    std::function<void()> onDownload;
    std::function<void()> onShare;
    std::function<void()> onRename;
    std::function<void()> onRemark;
    std::optional<QDateTime> displayTime;
    std::optional<qint64> videoDurationSeconds;
    std::optional<qint64> watchPercent;
    bool showSelectionCheckbox = false;
    std::function<void()> onToggleSelection;
    std::function<void()> onMore;
    std::function<void()> onFolderNameClick;
    // The drag's MIME data (format to text) when a drag starts on the thumbnail or the name.
    std::function<QVariantMap()> dragProvider;

    bool operator==(const FileListRow &other) const;

    QString id() const { return item.id; }
    FileThumb thumb() const;
    QString nameText() const;
    QString nameTooltip() const { return item.name; }
    bool hasHighlight() const { return !highlight.trimmed().isEmpty(); }
    bool hasFolderNameClick() const { return bool(onFolderNameClick); }
    QString checkboxTooltip() const;
    bool isStarred() const { return item.isStarred; }
    int score() const { return int(item.score); }
    bool hasRemark() const { return item.hasRemark; }
    bool isHidden() const { return item.isHidden; }
    // The first three labels: {id, name, color}.
    QVariantList labels() const;
    // "(视频：…)", empty when not shown: for folders and files that are neither video nor audio,
    // with a positive duration.
    QString videoDurationText() const;
    bool hasWatchPercent() const { return watchPercent.has_value(); }
    QString watchText() const;
    QString sizeText() const;
    QString timeText() const;
    QString starTimeText() const;
    // The location with blanks trimmed, or "-".
    QString locationShown() const;
    bool locationIsLink() const;
    QString locationTooltip() const;
    bool receiveHasText() const;
    bool receiveFinished() const;
    // A key of the string tables, or "-".
    QString receiveText() const;

    // The name as rich text, keyword occurrences in bold `highlightColor`.
    Q_INVOKABLE QString nameHtml(const QColor &highlightColor) const;
    Q_INVOKABLE void download() const { runAction(onDownload); }
    Q_INVOKABLE void share() const { runAction(onShare); }
    Q_INVOKABLE void rename() const { runAction(onRename); }
    Q_INVOKABLE void remark() const { runAction(onRemark); }
    Q_INVOKABLE void more() const { runAction(onMore); }
    Q_INVOKABLE void toggleSelection() const { runAction(onToggleSelection); }
    Q_INVOKABLE void openLocation() const { runAction(onOpenLocation); }
    Q_INVOKABLE void folderNameClick() const { runAction(onFolderNameClick); }
    Q_INVOKABLE QVariantMap dragData() const { return dragProvider ? dragProvider() : QVariantMap(); }
};

// The label dots and chips: {id, name, color} of the first `count` labels.
QVariantList labelMaps(const QList<czk::FileLabel> &labels, int count);

} // namespace quorvel
