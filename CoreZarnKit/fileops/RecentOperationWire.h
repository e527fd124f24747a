#pragma once

#include "CoreZarnKit/fileops/RecentOperationsPage.h"
#include "CoreZarnKit/files/RecentOperationItem.h"
#include "CoreZarnKit/support/FlexibleScalars.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk {

// The recent-operations answers as the service writes them, and the records made of them.
// Every member may be missing or null (absent then); integers and identifiers are lenient,
// while a text member holding anything but a string, a list member that is no array or an
// element that does not decode fails the whole answer (JsonDecodingError).
namespace recentops {

struct RawItem {
    std::optional<FlexibleID> id;
    std::optional<FlexibleID> fileId;
    std::optional<FlexibleID> parentId;
    std::optional<QString> fileName;
    std::optional<FlexibleInt> fileCategory;
    std::optional<FlexibleInt> fileType;
    std::optional<FlexibleInt> fileSize;
    std::optional<QString> sha1;
    std::optional<QString> pickCode;
    std::optional<FlexibleInt> updateTime;
    std::optional<FlexibleInt> createTime;
    std::optional<QString> source;
    std::optional<FlexibleInt> iv;
    std::optional<FlexibleInt> isv;
    std::optional<FlexibleInt> isMark;
    std::optional<QString> parentName;
    std::optional<QString> ico;
    std::optional<QString> dImg;
    std::optional<QString> thumbL;
    std::optional<FlexibleInt> playLong;
    std::optional<FlexibleInt> vdi;
    std::optional<FlexibleInt> currentTime;
    std::optional<QString> oldFileName;

    static RawItem decode(const nlohmann::json &value);
};

struct RawTab {
    std::optional<FlexibleInt> type;
    std::optional<QString> name;

    static RawTab decode(const nlohmann::json &value);
};

struct RawGroup {
    std::optional<FlexibleInt> total;
    std::optional<FlexibleInt> updateTime;
    std::optional<QString> source;
    std::optional<QString> date;
    std::optional<QString> behaviorType;
    std::optional<QString> tabTitle;
    std::optional<QString> relationId;
    std::optional<QList<RawItem>> items;

    static RawGroup decode(const nlohmann::json &value);
};

// The data of the list call.
struct RawData {
    std::optional<FlexibleInt> count;
    std::optional<QString> lastData;
    std::optional<QList<RawGroup>> list;
    std::optional<QList<RawTab>> operationType;

    static RawData decode(const nlohmann::json &value);
};

// The data of the items call.
struct ItemsData {
    std::optional<FlexibleInt> count;
    std::optional<QList<RawItem>> list;

    static ItemsData decode(const nlohmann::json &value);
};

// The data of the recording-option call.
struct OptionData {
    std::optional<FlexibleInt> openLife;

    static OptionData decode(const nlohmann::json &value);
};

// The records the screens read. Cannot fail: every absent value has its default.
RecentOperationItem toItem(const RawItem &raw);
RecentOperationGroup toGroup(const RawGroup &raw);
// An absent data object gives the empty page.
RecentOperationsPage toPage(const std::optional<RawData> &raw);

} // namespace recentops
} // namespace czk
