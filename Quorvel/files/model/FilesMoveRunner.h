#pragma once

#include "CoreZarnKit/fileops/MoveConflictAction.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/files/model/FilesPaneRequests.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

class FilesPaneHost;

// The pane's moves of cloud files: a large drag waiting for confirmation, the check for names
// that collide in the target and the user's choices, the move itself and its progress. Main
// thread. Without a file service it publishes but moves nothing.
class FilesMoveRunner : public QObject {
    Q_OBJECT

public:
    // A drag of more items than this waits for the user's confirmation.
    static constexpr qint64 kDragMoveConfirmAbove = 100;
    static constexpr double kProgressInterval = 1;

    // `lifetime` is cancelled when the pane goes; every wait of a move ends with it.
    FilesMoveRunner(FilesPaneHost &host, std::shared_ptr<czk::FileService> service, platform::CancelToken lifetime,
                    QObject *parent = nullptr);

    const std::optional<PathMoveRequest> &pendingPathMove() const { return m_pendingPathMove; }
    void setPendingPathMove(std::optional<PathMoveRequest> request);
    const std::optional<MoveConflictPrompt> &conflictPrompt() const { return m_conflictPrompt; }
    void setConflictPrompt(std::optional<MoveConflictPrompt> prompt);
    const std::optional<MoveProgressState> &progress() const { return m_progress; }

    void moveItems(const QList<czk::FileItem> &items, const QString &targetId);
    // Items dragged onto a folder: nothing when they already are there; a large drag waits
    // for confirmation (pendingPathMove).
    void moveDroppedItems(const QStringList &ids, const QStringList &sourceDirectoryIds, const QString &targetId,
                          const QString &targetName);
    void confirmPathMove(const PathMoveRequest &request);
    QCoro::Task<void> resolveConflict(MoveConflictPrompt prompt, QMap<QString, czk::MoveConflictAction> policies);
    QCoro::Task<void> perform(QStringList ids, QString targetId, std::optional<QString> targetName,
                              QMap<QString, czk::MoveConflictAction> policies, QStringList sourceDirectoryIds);
    // "mac" and the first 13 hexadecimal digits of a new UUID.
    static QString makeProgressId();

signals:
    void pendingPathMoveChanged();
    void conflictPromptChanged();
    void progressChanged();

private:
    // Tests set the progress of a move in flight.
    friend struct FilesViewModelBenchAccess;

    // Asks the service for collisions first: a conflict waits for the user's choices
    // (conflictPrompt); a failed check never blocks the move, the service decides.
    QCoro::Task<void> moveWithConflictCheck(QStringList ids, QString targetId, std::optional<QString> targetName,
                                            QStringList sourceDirectoryIds);
    QCoro::Task<void> pollProgress(QString progressId, qint64 count, platform::CancelToken token);
    void setProgress(std::optional<MoveProgressState> progress);

    FilesPaneHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    platform::CancelToken m_lifetime;
    std::optional<PathMoveRequest> m_pendingPathMove;
    std::optional<MoveConflictPrompt> m_conflictPrompt;
    std::optional<MoveProgressState> m_progress;
};

} // namespace quorvel
