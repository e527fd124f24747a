#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/rename/RenameRule.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// One file of a rename session as the service is told about it; an ignored entry is still
// sent, marked so.
struct BatchRenameEntry {
    FileItem item;
    QString newName;
    bool ignored = false;
};

// One name a preview gave.
struct BatchRenamePreviewName {
    QString fileId;
    QString newName;
    bool operator==(const BatchRenamePreviewName &) const = default;
};

// The answer of one preview: the names in the answer's order and the errno of a successful
// answer (0 when none came), which the caller judges.
struct BatchRenameResetResult {
    QList<BatchRenamePreviewName> names;
    qint64 errnoCode = 0;
    bool operator==(const BatchRenameResetResult &) const = default;
};

// One past rename of one file. The service sends no row id: every reading makes a new one.
struct RenameHistoryEntry {
    QUuid id;
    QString fileId;
    QString newName;
    QString oldName;
    bool isFolder = false;
    QString ext;
    std::optional<QDateTime> time;

    RenameHistoryEntry() = default;
    RenameHistoryEntry(QString fileId, QString newName, QString oldName, bool isFolder, QString ext,
                       std::optional<QDateTime> time)
        : id(QUuid::createUuid()), fileId(std::move(fileId)), newName(std::move(newName)), oldName(std::move(oldName)),
          isFolder(isFolder), ext(std::move(ext)), time(std::move(time))
    {
    }
};

// One page of rename history, newest first; total is the service's count, or the page's own
// row count when it sent none.
struct RenameHistoryPage {
    qint64 total = 0;
    QList<RenameHistoryEntry> items;
};

// The history view's selection: at most one row per file.
namespace RenameHistorySelection {
// The selection after tapping an entry: a selected entry leaves it; another entry of the same
// file gives way to the tapped one.
QSet<QUuid> toggle(const RenameHistoryEntry &tapped, QSet<QUuid> selected, const QList<RenameHistoryEntry> &entries);
// File id to old name for the selected rows with an old name (the input of a restore); the
// first selected row of a file wins.
QMap<QString, QString> restoreNames(const QSet<QUuid> &selected, const QList<RenameHistoryEntry> &entries);
} // namespace RenameHistorySelection

// A saved rule combination of the user.
struct BatchRenameCommonRule {
    // A combination row as the auxiliary host sends it; no single member fails its reading.
    struct Raw {
        std::optional<qint64> id;
        std::optional<qint64> rid;
        std::optional<QString> ruleName;
        std::optional<QString> rulesString;

        // Throws JsonDecodingError only when the row is not a JSON object.
        static Raw decode(const nlohmann::json &json);
    };

    qint64 id = 0;
    QString name;
    QList<RenameRule> rules;

    // Nothing without an id (rid, else id) or without a non-empty name.
    static std::optional<BatchRenameCommonRule> fromRaw(const Raw &raw);

    bool operator==(const BatchRenameCommonRule &) const = default;
};

void from_json(const nlohmann::json &json, BatchRenameCommonRule::Raw &raw);

} // namespace czk
