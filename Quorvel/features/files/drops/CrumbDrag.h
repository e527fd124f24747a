#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// The drag payload that moves cloud files and folders inside the program: from rows and cells
// onto folder rows, crumbs of the path bar and other panes. The ids travel under the MIME type
// `moveType` as the payload text; other programs see only the plain text `kPlainText`. A drop
// is read only when the drag started in this process (Qt names a source only for those), so
// another program cannot move files by offering the same type.
//
// The text has two forms: "quorvel-move:" and the standard Base64 of the compact JSON body
// {"ids": [...], "sourceDirectoryIds": [...]}; or, written only when the body cannot be
// encoded, "quorvel-move:" and the ids joined with ",".
//
// The process-wide record of the last internal drag (its pane and source folders) is set when
// a drag's payload is built and never cleared. Main thread.
namespace CrumbDrag {

inline constexpr const char *moveType = "application/x-quorvel-internal-file-move";
inline constexpr const char *kPrefix = "quorvel-move:";
inline constexpr const char *kPlainText = "Zarn internal file move";

struct Payload {
    QStringList ids;
    QStringList sourceDirectoryIds;
    bool operator==(const Payload &) const = default;
};

// The pane that started the last internal move drag; none before the first.
std::optional<QUuid> dragSourcePaneId();
// The non-empty source folder ids of that drag.
const QSet<QString> &dragSourceDirectoryIds();
// Forgets the record (tests).
void resetDragRecord();

// The payload text of ids and source folder ids, unchanged (empty strings and repeats kept).
QString encode(const QStringList &ids, const QStringList &sourceDirectoryIds);
// The ids and source folders of a payload text, or nothing (no exact prefix, no ids).
std::optional<Payload> decode(const QString &text);

// Records the drag (pane and non-empty source folders) and answers the MIME data of a drag:
// the payload under moveType and the plain text.
std::unique_ptr<QMimeData> makeItemProvider(const QStringList &ids, const QStringList &sourceDirectoryIds,
                                            std::optional<QUuid> sourcePaneId);
// The same, as the MIME-type-to-text map a Qt Quick drag carries.
QVariantMap makeDragMimeData(const QStringList &ids, const QStringList &sourceDirectoryIds,
                             std::optional<QUuid> sourcePaneId);

// One dropped item: its formats and their bytes.
using DroppedData = std::function<std::optional<QByteArray>(const QString &format)>;
struct DroppedItem {
    QStringList formats;
    DroppedData data;
};
DroppedItem droppedItem(const QMimeData &mime);

// Whether the drop may be read at all: it carries moveType and started in this process.
bool acceptsDrop(const QStringList &formats, bool fromThisProcess);

// Reads the first dropped item that carries moveType (later ones are not looked at): false when
// none does. Otherwise true; the handler then gets the ids and source folders, unless the data
// is missing, not UTF-8 or no payload, in which case nothing further happens.
bool loadPayload(const QList<DroppedItem> &items, const std::function<void(const Payload &)> &handler);

} // namespace CrumbDrag

} // namespace quorvel
