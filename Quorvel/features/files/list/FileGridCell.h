#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/features/files/list/FileListRow.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quorvel {

// One cell of the file list in grid view, as a value (FileGridCell.qml draws it as `cell`).
// Equality compares the shown data and whether a folder-name action is present; the thumbnail
// side, the hover actions and the drag provider take no part. Main thread.
struct FileGridCell {
    Q_GADGET
    Q_PROPERTY(QString id READ id FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
    Q_PROPERTY(qint64 thumbnailReloadToken MEMBER thumbnailReloadToken FINAL)
    Q_PROPERTY(double thumbSize MEMBER thumbSize FINAL)
    Q_PROPERTY(FileThumb thumb READ thumb FINAL)
    Q_PROPERTY(QString nameText READ nameText FINAL)
    Q_PROPERTY(QString nameTooltip READ nameTooltip FINAL)
    Q_PROPERTY(bool hasFolderNameClick READ hasFolderNameClick FINAL)
    Q_PROPERTY(QString folderDurationText READ folderDurationText FINAL)
    Q_PROPERTY(int score READ score FINAL)
    Q_PROPERTY(QString secondLine READ secondLine FINAL)
    Q_PROPERTY(bool showsWatchProgress READ showsWatchProgress FINAL)
    Q_PROPERTY(QString watchText READ watchText FINAL)
    Q_PROPERTY(int nameLines READ nameLines FINAL)
    Q_PROPERTY(bool showsHoverBar READ showsHoverBar FINAL)
public:
    static constexpr int kShownLabels = 3;

    czk::FileItem item;
    bool selected = false;
    bool showCover = false;
    qint64 thumbnailReloadToken = 0;
    QString highlight;
    std::optional<qint64> videoDuration;
    std::optional<qint64> watchPercent;
    std::function<void()> onDownload;
    std::function<void()> onShare;
    std::function<void()> onRename;
    std::function<void()> onMore;
    std::function<void()> onFolderNameClick;
    std::function<QVariantMap()> dragProvider;
    double thumbSize = 76;

    bool operator==(const FileGridCell &other) const;

    QString id() const { return item.id; }
    FileThumb thumb() const { return FileThumbIcon::describe(item, thumbSize, showCover); }
    QString nameText() const;
    QString nameTooltip() const { return item.name; }
    bool hasFolderNameClick() const { return bool(onFolderNameClick); }
    // The badge on a folder's thumbnail; empty for files and without a positive duration.
    QString folderDurationText() const;
    int score() const { return int(item.score); }
    // A folder's modified (else update) time, a file's size; empty for a folder without times.
    QString secondLine(const QDateTime &now) const;
    QString secondLine() const { return secondLine(QDateTime::currentDateTimeUtc()); }
    bool showsWatchProgress() const { return !item.isFolder && watchPercent.has_value(); }
    QString watchText() const;
    int nameLines() const { return watchPercent ? 1 : 2; }
    bool showsHoverBar() const { return bool(onDownload); }

    // The name with its marks folded in, as rich text: star, label dots, remark and lock marks
    // (each followed by a blank), then the name with keyword occurrences in bold `accent`; the
    // colours are the palette's accent, tertiary text and amber of the view's scheme.
    Q_INVOKABLE QString nameHtml(const QColor &accent, const QColor &tertiary, const QColor &amber,
                                 double pixelSize) const;
    // The colour of a label's dot: tertiary for an empty or white colour, the colour itself,
    // else (unparsable) the accent.
    static QColor labelDotColor(const QString &color, const QColor &accent, const QColor &tertiary);
    // The marks in order, for tests: "star", "dot:<colour>", "note", "lock".
    QStringList marks(const QColor &accent, const QColor &tertiary) const;

    Q_INVOKABLE void download() const { runAction(onDownload); }
    Q_INVOKABLE void share() const { runAction(onShare); }
    Q_INVOKABLE void rename() const { runAction(onRename); }
    Q_INVOKABLE void more() const { runAction(onMore); }
    Q_INVOKABLE void folderNameClick() const { runAction(onFolderNameClick); }
    Q_INVOKABLE QVariantMap dragData() const { return dragProvider ? dragProvider() : QVariantMap(); }
};


} // namespace quorvel
