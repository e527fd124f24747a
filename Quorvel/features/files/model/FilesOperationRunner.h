#pragma once

#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/files/model/FilesPaneHost.h"
#include "Quorvel/features/files/model/FilesPaneRequests.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quorvel {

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

// The pane's operations that run on the service for a while and report as they go:
// - moves of cloud files: a large drag waiting for confirmation, the check for names that
//   collide in the target and the user's choices, the move itself and its progress;
// - directory-tree exports, one at a time: the request waiting for the user's options, the
//   export with its polling, and the exported text.
// Main thread. Without a file service (a detached pane) it publishes but calls nothing.
class FilesOperationRunner : public QObject {
    Q_OBJECT

public:
    // A drag of more items than this waits for the user's confirmation.
    static constexpr qint64 kDragMoveConfirmAbove = 100;
    static constexpr double kMoveProgressInterval = 1;
    static constexpr double kTreeExportPollInterval = 1.5;
    static constexpr int kTreeExportMaxPolls = 40;

    // `lifetime` is cancelled when the pane goes: every wait of an operation ends with it.
    FilesOperationRunner(FilesPaneHost &host, std::shared_ptr<czk::FileService> service,
                         platform::CancelToken lifetime, QObject *parent = nullptr);

    // ---- moves
    const std::optional<PathMoveRequest> &pendingPathMove() const { return m_pendingPathMove; }
    void setPendingPathMove(std::optional<PathMoveRequest> request);
    const std::optional<MoveConflictPrompt> &moveConflictPrompt() const { return m_moveConflictPrompt; }
    void setMoveConflictPrompt(std::optional<MoveConflictPrompt> prompt);
    const std::optional<MoveProgressState> &movingProgress() const { return m_movingProgress; }
    void moveItems(const QList<czk::FileItem> &items, const QString &targetId);
    // Items dragged onto a folder: nothing when they already are there; a large drag waits
    // for confirmation (pendingPathMove).
    void moveDroppedItems(const QStringList &ids, const QStringList &sourceDirectoryIds, const QString &targetId,
                          const QString &targetName);
    void confirmPathMove(const PathMoveRequest &request);
    QCoro::Task<void> resolveMoveConflict(MoveConflictPrompt prompt, QMap<QString, czk::MoveConflictAction> policies);
    QCoro::Task<void> performMove(QStringList ids, QString targetId, std::optional<QString> targetName,
                                  QMap<QString, czk::MoveConflictAction> policies, QStringList sourceDirectoryIds);
    // "mac" and the first 13 hexadecimal digits of a new UUID.
    static QString makeMoveProgressId();

    // ---- tree exports
    const std::optional<TreeExportRequest> &treeExportRequest() const { return m_treeExportRequest; }
    void setTreeExportRequest(std::optional<TreeExportRequest> request);
    const std::optional<TreeExportResult> &treeExport() const { return m_treeExport; }
    void setTreeExport(std::optional<TreeExportResult> result);
    bool exportingTree() const { return m_exportingTree; }
    // Starts the export of the request's items (none while one runs): at most `layerLimit`
    // levels (1 to 25), or all of them.
    void startTreeExport(const TreeExportRequest &request, qint64 layerLimit, bool allLayers);

signals:
    void pendingPathMoveChanged();
    void moveConflictPromptChanged();
    void movingProgressChanged();
    void treeExportRequestChanged();
    void treeExportChanged();
    void exportingTreeChanged();

private:
    // Tests set the progress of a move in flight.
    friend struct FilesViewModelBenchAccess;

    // Asks the service for collisions first: a conflict waits for the user's choices
    // (moveConflictPrompt); a failed check never blocks the move, the service decides.
    QCoro::Task<void> moveWithConflictCheck(QStringList ids, QString targetId, std::optional<QString> targetName,
                                            QStringList sourceDirectoryIds);
    QCoro::Task<void> pollMoveProgress(QString progressId, qint64 count, platform::CancelToken token);
    void setMovingProgress(std::optional<MoveProgressState> progress);
    QCoro::Task<void> exportTree(TreeExportRequest request, qint64 layerLimit, bool allLayers);
    void setExportingTree(bool exporting);

    FilesPaneHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    platform::CancelToken m_lifetime;
    std::optional<PathMoveRequest> m_pendingPathMove;
    std::optional<MoveConflictPrompt> m_moveConflictPrompt;
    std::optional<MoveProgressState> m_movingProgress;
    std::optional<TreeExportRequest> m_treeExportRequest;
    std::optional<TreeExportResult> m_treeExport;
    bool m_exportingTree = false;
};

} // namespace quorvel
