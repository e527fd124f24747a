#pragma once

#include "CoreZarnKit/files/FileLabel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// The record of one cloud file or folder in every list of the client. Identity is `id`;
// equality compares all thirty fields (texts by canonical equivalence, instants exactly,
// the thumbnail by its address text). A plain value, safe to copy between threads.
struct FileItem {
    QString id;
    QString parentId;
    QString name;
    bool isFolder = false;
    qint64 size = 0;
    std::optional<QDateTime> modifiedTime;
    // Upload time: what the sort field createTime orders by.
    std::optional<QDateTime> createTime;
    std::optional<QDateTime> updateTime;
    std::optional<QDateTime> openTime;
    QString ext;
    std::optional<QString> sha1;
    std::optional<QString> pickCode;
    bool isStarred = false;
    bool isTop = false;
    bool isHidden = false;
    QList<FileLabel> labels;
    std::optional<QDateTime> starTime;
    std::optional<QUrl> thumbURL;
    std::optional<qint64> playDuration;
    qint64 watchedSeconds = 0;
    std::optional<qint64> videoDefinition;
    qint64 score = 0;
    bool hasRemark = false;
    bool showsPlayDuration = false;
    std::optional<QString> historyId;
    std::optional<qint64> receiveState;
    std::optional<QString> receiveStateText;
    std::optional<QString> parentName;
    bool isMultiFile = false;
    bool isShared = false;

    bool operator==(const FileItem &other) const;

    // The short label of a video's definition code ("标清" … "原画"); nothing for folders,
    // without a code and for codes outside the table.
    std::optional<QString> definitionLabel() const;

    // The stored JSON form (member names = field names, times as seconds since 2001, absent
    // optionals left out). decode throws JsonDecodingError for a missing required member, a
    // value of the wrong type, an integer outside the 64-bit range or an invalid thumbURL.
    nlohmann::json toJson() const;
    static FileItem decode(const nlohmann::json &value);
};

} // namespace czk
