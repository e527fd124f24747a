#pragma once

#include "CoreZarnKit/fileops/MoveConflictCheck.h"
#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace quorvel {

// The requests a file pane raises for its screen, and the screen's own requests declared with
// the pane. Each request carries a new id, so that every one opens a fresh dialog.

// Asks the screen to open the management of a shared folder.
struct ManageShareRequest {
    QString shareId;
    QString fileName;
    QString fileId;
    bool operator==(const ManageShareRequest &) const = default;
};

// A drag of more than 100 items waiting for the user's confirmation.
struct PathMoveRequest {
    QUuid id = QUuid::createUuid();
    QStringList ids;
    QString targetId;
    QString targetName;
    QStringList sourceDirectoryIds;
    bool operator==(const PathMoveRequest &) const = default;
};

// A move whose names collide in the target, waiting for the user's choices.
struct MoveConflictPrompt {
    QUuid id = QUuid::createUuid();
    QStringList ids;
    QString targetId;
    std::optional<QString> targetName;
    czk::MoveConflictCheck check;
    QStringList sourceDirectoryIds;
};

struct MoveProgressState {
    qint64 count = 0;
    // 0 to 100, as the service reports it.
    qint64 percent = 0;
    bool operator==(const MoveProgressState &) const = default;
};

// A delete that touches shared files, waiting for confirmation.
struct ShareDeleteWarning {
    QUuid id = QUuid::createUuid();
    QList<czk::FileItem> targets;
    QString message;
};

struct BatchRenameRequest {
    QUuid id = QUuid::createUuid();
    QList<czk::FileItem> items;
};

struct HideConfirmRequest {
    QUuid id = QUuid::createUuid();
    QList<czk::FileItem> targets;
    bool toHidden = true;
};

// An online document made in the shown folder.
struct CreatedDocument {
    QString fileId;
    QString pickCode;
    // "docx", "xlsx" or "pptx".
    QString ext;
    QString fileName;
    bool operator==(const CreatedDocument &) const = default;
};

} // namespace quorvel
