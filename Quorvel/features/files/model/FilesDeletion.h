#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

// The pane's deletion of cloud items: one deletion at a time with its count for the overlay, the
// warning a deletion of shared files waits on, and the removal of duplicate copies. Main thread.
// Without a file service (a detached pane) it deletes nothing.
class FilesDeletion : public QObject {
    Q_OBJECT

public:
    // `showError` shows a failure as the pane's error.
    FilesDeletion(FilesPaneHost &pane, FilesItemEditsHost &host, std::shared_ptr<czk::FileService> service,
                  std::function<void(const std::exception_ptr &)> showError, QObject *parent = nullptr);

    bool isDeleting() const { return m_isDeleting; }
    int deletingCount() const { return m_deletingCount; }
    const std::optional<ShareDeleteWarning> &pendingShareDelete() const { return m_pendingShareDelete; }
    void setPendingShareDelete(std::optional<ShareDeleteWarning> warning);
    void setDeleting(bool deleting, int count);

    // Deletes the items from the shown folder, unless a deletion runs. A deletion that touches
    // shared files waits for confirmation (pendingShareDelete) unless `ignoreWarning`.
    void deleteItems(const QList<czk::FileItem> &items, bool ignoreWarning);
    // Deletes the copies folder by folder, without the shared-file warning; throws the service's
    // error.
    QCoro::Task<void> deleteDuplicates(QList<czk::DuplicateFile> copies);

signals:
    void isDeletingChanged();
    void deletingCountChanged();
    void pendingShareDeleteChanged();

private:
    FilesPaneHost &m_pane;
    FilesItemEditsHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    std::function<void(const std::exception_ptr &)> m_showError;
    bool m_isDeleting = false;
    int m_deletingCount = 0;
    std::optional<ShareDeleteWarning> m_pendingShareDelete;
};

} // namespace quorvel
