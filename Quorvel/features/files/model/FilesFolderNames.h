#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

// The names of the folders that hold the records of a history list (or the results of a
// search in it), looked up on the service as rows show them. Main thread.
class FilesFolderNames : public QObject {
    Q_OBJECT

public:
    explicit FilesFolderNames(std::shared_ptr<czk::FileService> service, QObject *parent = nullptr);

    const QMap<QString, QString> &names() const { return m_names; }
    // The root's name, a name looked up, or nothing.
    std::optional<QString> name(const QString &folderId) const;
    // Where a record lies: the name it came with, else its folder's name.
    std::optional<QString> location(const czk::FileItem &item) const;
    // The folders of these items whose names are neither known nor the root's.
    QSet<QString> missing(const QList<czk::FileItem> &items) const;
    // Looks the names up all at once; each is kept as it arrives, and a failed lookup leaves
    // its folder unnamed.
    QCoro::Task<void> fetch(QSet<QString> ids);

signals:
    void changed();

private:
    std::shared_ptr<czk::FileService> m_service;
    QMap<QString, QString> m_names;
};

} // namespace quorvel
