#pragma once

#include "Quorvel/features/files/drops/CrumbDrag.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>

namespace quorvel {

// The drop handling of a pane's background (`FilesPaneDropDelegate`): files from the file
// manager are uploaded where the pane is; a drag of cloud entries started in this program is
// moved there when the pane accepts it (asked afresh on every call). File URLs win: a drag
// that carries both is a file drop. The pane's DropArea forwards what its drag carries: the
// formats, the URLs Qt read from "text/uri-list", whether the drag started in this process
// and, on the drop, the data of each format. Main thread.
class FilesPaneDropDelegate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its FilesView")

public:
    using QObject::QObject;

    std::function<bool()> acceptsInternalMove;
    std::function<void(bool)> finderTargeted;
    std::function<void(bool)> internalMoveTargeted;
    std::function<void()> onDropSessionStarted;
    std::function<bool(const QList<CrumbDrag::DroppedItem> &)> performFinderDrop;
    std::function<bool(const QList<CrumbDrag::DroppedItem> &)> performInternalMove;

    // A drag with local file URLs.
    static bool isFinderDrop(const QStringList &formats, const QList<QUrl> &urls);
    // A drag of cloud entries from this process (another program's payload is never read).
    static bool hasMoveItems(const QStringList &formats, bool fromThisProcess);

    Q_INVOKABLE bool validateDrop(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess) const;
    Q_INVOKABLE void dropEntered(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess);
    // The proposed action: copy for files, move for an accepted internal drag, none otherwise.
    Q_INVOKABLE int dropUpdated(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess);
    Q_INVOKABLE void dropExited();
    // The drop, with the data of each format as text; whether it was taken.
    Q_INVOKABLE bool drop(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess,
                          const QVariantMap &data);

private:
    bool accepts() const { return acceptsInternalMove && acceptsInternalMove(); }
    void updateTargeting(const QStringList &formats, const QList<QUrl> &urls, bool fromThisProcess);
    void setTargets(bool finder, bool internal);
};

} // namespace quorvel
