#pragma once

#include "CoreZarnKit/files/FileLabel.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// What the label dialog asks of the model it labels files for. Main thread; each operation
// reports its own failures.
class LabelDialogHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual const QList<czk::FileLabel> &allLabels() const = 0;
    // Throws the service's error; the labels stay as they were.
    virtual QCoro::Task<void> reloadLabels() = 0;
    virtual QCoro::Task<void> applyLabels(QStringList labelIds, QList<czk::FileItem> items) = 0;
    virtual QCoro::Task<bool> removeLabel(QString labelId, czk::FileItem item) = 0;
    // The new label's id, or nothing when it could not be made.
    virtual QCoro::Task<std::optional<QString>> createLabel(QString name, QString color,
                                                            QList<czk::FileItem> items) = 0;

signals:
    // allLabels() changed.
    void allLabelsChanged();
};

// A list whose rows can ask for thumbnails that went stale to be fetched again.
class StaleThumbRefreshable {
public:
    virtual ~StaleThumbRefreshable() = default;
    virtual QCoro::Task<void> refreshStaleThumbnails() = 0;
};

} // namespace quorvel
