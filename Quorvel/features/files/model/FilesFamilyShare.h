#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace quorvel {

class FilesItemEditsHost;
class FilesPaneHost;
struct FilesServices;

// Sharing a pane's folder with the family and ending the share, and the management of a shared
// folder the pane asks its screen to open (`request`). Sharing needs a membership: without one
// the membership guide opens instead. Main thread; without services it does nothing.
class FilesFamilyShare : public QObject {
    Q_OBJECT

public:
    // `services` answers the pane's services (none once they are gone); `showError` shows a
    // failure as the pane's error.
    FilesFamilyShare(std::function<const FilesServices *()> services, FilesPaneHost &pane, FilesItemEditsHost &host,
                     std::function<void(const std::exception_ptr &)> showError, QObject *parent = nullptr);

    const std::optional<ManageShareRequest> &request() const { return m_request; }
    // Announces every assignment.
    void setRequest(std::optional<ManageShareRequest> request);

    // Shares the folder, or opens the share it has already; either asks for its management.
    void shareFolder(const czk::FileItem &folder);
    // Ends the folder's share, then lists its parent again.
    QCoro::Task<void> cancelShare(czk::FileItem folder);

signals:
    void requestChanged();

private:
    std::function<const FilesServices *()> m_services;
    FilesPaneHost &m_pane;
    FilesItemEditsHost &m_host;
    std::function<void(const std::exception_ptr &)> m_showError;
    std::optional<ManageShareRequest> m_request;
};

} // namespace quorvel
