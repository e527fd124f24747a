#pragma once

#include "CoreZarnKit/download/DownloadGroupStats.h"
#include "CoreZarnKit/download/DownloadTaskState.h"
#include "CoreZarnKit/transfer/ReferenceDate.h"
#include "CoreZarnKit/upload/UploadGroupStats.h"
#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvel {

// The values the transfer page, its model and the detail sheet exchange, and the rules by which
// a row and its blocks are derived from what the two engines publish. Pure functions; the model
// hands them the engines' speeds and its own caches. Main thread.

enum class TransferKind { upload, download };

// The sub-lists, in the order counts are built.
enum class TransferGroup { active, failed, completed };

QString rawValue(TransferKind kind);
QString rawValue(TransferGroup group);
std::optional<TransferGroup> transferGroupFromRaw(const QString &raw);

struct TransferBlock {
    enum class State { completed, running, waiting, failed };
    qint64 id = 0;
    QString label;
    qint64 speed = 0;
    qint64 received = 0;
    qint64 total = 0;
    State state = State::waiting;
    bool operator==(const TransferBlock &) const = default;
};

struct TransferItem {
    // The task id of a single row, the group id of a folder row.
    QString id;
    QString fileName;
    czk::ReferenceDate addedAt;
    qint64 totalBytes = 0;
    qint64 doneBytes = 0;
    qint64 speed = 0;
    // Finished single rows: the whole file over the time from its start to its end.
    std::optional<qint64> averageSpeed;
    TransferGroup group = TransferGroup::active;
    // Single rows keep the key (the page translates it); folder rows hold the translated text.
    QString statusLabel;
    bool isPaused = false;
    bool isRunning = false;
    // A running download whose server sends nothing (its speed reads 0, not "-").
    bool isAwaitingServer = false;
    // Why the row failed, worded when shown.
    std::optional<czk::UserText> errorMessage;
    // Finished downloads only.
    std::optional<QString> revealPath;
    // Finished uploads only.
    std::optional<QString> cloudDirectoryId;
    TransferKind kind = TransferKind::upload;
    QList<TransferBlock> blocks;
    QString directory;
    bool isFolder = false;
    qint64 fileCount = 1;
    bool isPreparing = false;
    // Download folder rows only: the bar's floor.
    std::optional<double> displayProgress;
    bool isHovered = false;

    bool operator==(const TransferItem &) const = default;

    // The fraction a bar draws: displayProgress when set, else done / total (0 without a size).
    double progress() const;
};

struct TransferDetailTarget {
    QString id;
    TransferKind kind = TransferKind::upload;
    bool operator==(const TransferDetailTarget &) const = default;
};

// ---- classification
TransferGroup transferGroupOf(const czk::UploadGroupStats &stats);
TransferGroup transferGroupOf(const czk::DownloadGroupStats &stats);
TransferGroup transferGroupOf(czk::UploadTaskState::Status status);
TransferGroup transferGroupOf(czk::DownloadTaskState::Status status);
// The statuses a sub-list shows, for rows and counts alike.
QList<czk::UploadTaskState::Status> uploadStatuses(TransferGroup group);
QList<czk::DownloadTaskState::Status> downloadStatuses(TransferGroup group);

// ---- labels (single rows: untranslated keys)
QString uploadStatusKey(czk::UploadTaskState::Status status);
QString downloadStatusKey(czk::DownloadTaskState::Status status);
QString uploadFolderLabel(const czk::UploadGroupStats &stats);
QString downloadFolderLabel(const czk::DownloadGroupStats &stats);

// ---- directory texts
// The path with its last `count` components removed; empty for no path; unchanged for count <= 0.
QString stripLastPathComponents(const std::optional<QString> &path, qint64 count);
QString directoryPath(const czk::DownloadGroupStats &stats);

// ---- rows; `directory` is the parent folder text of the task's file (the model caches it)
TransferItem uploadTaskItem(const czk::UploadTaskState &task, qint64 speed, const QString &directory);
// `nextTry`: when a running task whose tries are put off goes on (the engine's nextTryAt); the
// row then says it waits for it. `awaitingServer`: the running task's server sends nothing (the
// engine's isAwaitingServer); the row then says it waits for the server.
TransferItem downloadTaskItem(const czk::DownloadTaskState &task, qint64 speed, const QString &directory,
                              const std::optional<QDateTime> &nextTry = std::nullopt, bool awaitingServer = false);
TransferItem uploadGroupItem(const QString &groupId, const czk::UploadGroupStats &stats, qint64 speed,
                             const czk::ReferenceDate &now);
// Moves the group's progress floor (`floor`, absent when none is stored yet) as the row shows it.
TransferItem downloadGroupItem(const QString &groupId, const czk::DownloadGroupStats &stats, qint64 speed,
                               const czk::ReferenceDate &now, std::optional<double> &floor);

// ---- blocks of the detail sheet
QList<TransferBlock> uploadPartBlocks(const czk::UploadTaskState &task, qint64 speed);
// `speeds` is the download engine's table, whose segment entries are keyed "<task id>#<index>".
QList<TransferBlock> downloadSegmentBlocks(const czk::DownloadTaskState &task, const QSet<qint64> &activeSegments,
                                           const QMap<QString, qint64> &speeds);
QList<TransferBlock> uploadMemberBlocks(const QList<czk::UploadTaskState> &members,
                                        const QMap<QString, qint64> &speeds);
QList<TransferBlock> downloadMemberBlocks(const QList<czk::DownloadTaskState> &members,
                                          const QMap<QString, qint64> &speeds);

} // namespace quorvel
