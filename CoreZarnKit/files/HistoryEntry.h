#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// The members that upload-history and received entries share, read and shown alike.
// Every member may be absent; text members of another JSON type fail the entry
// (JsonDecodingError).
struct HistoryFileFields {
    std::optional<FlexibleID> id;
    std::optional<FlexibleID> fileId;
    std::optional<FlexibleID> parentId;
    std::optional<QString> fileName;
    std::optional<FlexibleInt> fileCategory;
    std::optional<FlexibleInt> fileSize;
    std::optional<QString> sha1;
    std::optional<QString> pickCode;
    std::optional<FlexibleInt> createTime;
    std::optional<FlexibleInt> updateTime;
    std::optional<FlexibleInt> isv;
    std::optional<QString> ico;
    std::optional<QString> thumb;
    std::optional<FlexibleInt> playLong;
    std::optional<FlexibleInt> vdi;
};

// One entry of the upload history ("history/list").
struct HistoryEntry : HistoryFileFields {
    std::optional<FlexibleInt> isMark;
    std::optional<FlexibleInt> currentTime;

    static HistoryEntry decode(const nlohmann::json &value);
    FileItem toFileItem() const;
};

// One entry of the received-files list ("history/receive_list").
struct ReceiveEntry : HistoryFileFields {
    std::optional<FlexibleInt> ism;
    std::optional<FlexibleInt> isp;
    std::optional<FlexibleInt> shareState;
    std::optional<QString> shareStateText;
    std::optional<QString> parentName;

    static ReceiveEntry decode(const nlohmann::json &value);
    FileItem toFileItem() const;
};

} // namespace czk
