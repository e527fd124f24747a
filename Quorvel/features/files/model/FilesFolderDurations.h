#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

// The play durations a pane shows on its folders that ask for them (seconds by folder id).
// Main thread; without a file service it reads none.
class FilesFolderDurations : public QObject {
    Q_OBJECT

public:
    // `rows` answers the rows the pane shows each time it is asked.
    FilesFolderDurations(std::function<const QList<czk::FileItem> &()> rows, std::shared_ptr<czk::FileService> service,
                         QObject *parent = nullptr);

    const QMap<QString, qint64> &durations() const { return m_durations; }
    // Reads the durations of the shown folders that show one, in the background; none shown
    // empties the map at once.
    void refresh();
    // A folder's duration was switched on (read again) or off (dropped).
    void shownDidChange(const QString &folderId, bool shown);
    // One folder's duration, nothing when the service has none or fails.
    QCoro::Task<std::optional<qint64>> fetch(QString folderId);

signals:
    void changed();

private:
    void publish(QMap<QString, qint64> durations);

    std::function<const QList<czk::FileItem> &()> m_rows;
    std::shared_ptr<czk::FileService> m_service;
    QMap<QString, qint64> m_durations;
};

} // namespace quorvel
