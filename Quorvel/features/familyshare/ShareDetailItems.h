#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace quorvel {

// What the rows and cells of a shared folder's contents show and offer for one entry, and
// where opening it leads. Pure rules; main thread (the texts read the string tables).
namespace ShareDetailItems {

// What the user may do here with an entry.
struct Rights {
    bool canDownload = false;
    bool canTransfer = false;
    bool canDelete = false;
};

// The hover bar's actions in their order: "download" (a file of no violation, with the
// right), "transfer" (no violation, folders too), "delete" (with the right), "report" (always).
QStringList offeredActions(const czk::ShareDetailFile &file, Rights rights);
// The context menu from the top: "open" for a folder, else "download" when offered;
// "transfer" when offered; "divider" always; "delete" when offered; "report".
QStringList menuEntries(const czk::ShareDetailFile &file, Rights rights);
// An action's icon asset and its title (a string-table key).
QString actionIcon(const QString &action);
QString actionTitle(const QString &action);

// The review line, translated, and whether it reads in the danger colour; none without a review.
struct Notice {
    QString text;
    bool danger = false;
};
std::optional<Notice> reviewNotice(const czk::ShareDetailFile &file);
// "文件夹" (translated) for a folder, else the size.
QString sizeText(const czk::ShareDetailFile &file);
// The size text, " · " and the modification time ("-" without one).
QString sizeTimeLine(const czk::ShareDetailFile &file);

// The square picture at side `size`: {thumbUrl (none for a folder), assetName, durationText
// (a video longer than 0 s), durationFontSize, durationPadding, radius}.
QVariantMap thumb(const czk::ShareDetailFile &file, double size);

// Where opening an entry leads, tested in this order.
enum class Route { enter, violation, audio, video, image, preview, office, unsupported };
Route route(const czk::ShareDetailFile &file);
// The lower-cased text after the name's last dot; empty without one.
QString extensionOf(const QString &name);
// The folder's files (no folders, no violations) routed like `kind` by their extension, as
// the viewers take them, and the position of `file` among them (0 when it is not there).
std::pair<QList<czk::FileItem>, qsizetype> siblings(const QList<czk::ShareDetailFile> &files,
                                                    const czk::ShareDetailFile &file, Route kind);
// The audio files of the folder (no folders, no violations), as the audio player takes them.
QList<czk::ShareDetailFile> audioSiblings(const QList<czk::ShareDetailFile> &files);
// The office document's location page on the main site, naming the share; none without a
// pick code or when the text makes no address.
std::optional<QUrl> locateAddress(const czk::ShareDetailFile &file, const QString &shareId, const QString &mainSite);

} // namespace ShareDetailItems
} // namespace quorvel
