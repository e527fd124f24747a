#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

class FilesPaneHost;

// Asks the screen for the options of a directory-tree export of these items into a folder.
struct TreeExportRequest {
    QUuid id = QUuid::createUuid();
    QList<czk::FileItem> items;
    QString destinationId;
    QString destinationName;
};

// An exported tree whose text the screen shows.
struct TreeExportResult {
    QUuid id = QUuid::createUuid();
    QString fileName;
    QString text;
    QString destinationName;
};

// The pane's directory-tree exports: the request waiting for the user's options, the export
// running on the service with its polling, and the exported text. One export at a time. Main
// thread. Without a file service it publishes but exports nothing.
class FilesTreeExporter : public QObject {
    Q_OBJECT

public:
    static constexpr double kPollInterval = 1.5;
    static constexpr int kMaxPolls = 40;

    // `lifetime` is cancelled when the pane goes; every wait of an export ends with it.
    FilesTreeExporter(FilesPaneHost &host, std::shared_ptr<czk::FileService> service, platform::CancelToken lifetime,
                      QObject *parent = nullptr);

    const std::optional<TreeExportRequest> &request() const { return m_request; }
    void setRequest(std::optional<TreeExportRequest> request);
    const std::optional<TreeExportResult> &result() const { return m_result; }
    void setResult(std::optional<TreeExportResult> result);
    bool isExporting() const { return m_exporting; }

    // Starts the export of the request's items (none while one runs): at most `layerLimit`
    // levels (1 to 25), or all of them.
    void start(const TreeExportRequest &request, qint64 layerLimit, bool allLayers);
    QCoro::Task<void> run(TreeExportRequest request, qint64 layerLimit, bool allLayers);

signals:
    void requestChanged();
    void resultChanged();
    void exportingChanged();

private:
    void setExporting(bool exporting);

    FilesPaneHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    platform::CancelToken m_lifetime;
    std::optional<TreeExportRequest> m_request;
    std::optional<TreeExportResult> m_result;
    bool m_exporting = false;
};

} // namespace quorvel
