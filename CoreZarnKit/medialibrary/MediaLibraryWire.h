#pragma once

// The answers of the multimedia interface as the library services read them (private to the
// two services). Two reading modes: a strict record fails the whole answer on a value of the
// wrong kind (JsonDecodingError; a missing key or null leaves the field absent), a record read
// field by field gives each unreadable field its fallback. Lenient kinds read every present
// value, null as 0 or the empty text.

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/StrictJson.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace czk::medialibrary::wire {

// Which keys an entry's last play time comes from.
enum class PlayedTimeKeys {
    // "listened_time".
    listened,
    // "watched_time", else "listened_time" when "watched_time" is missing.
    watchedThenListened,
};

// One entry of a listing, read field by field.
struct RawItem {
    qint64 id = 0;
    qint64 multimediaId = 0;
    // An audio key only: the video entries carry none and are never filtered by it.
    std::optional<qint64> channelId;
    QString title;
    std::optional<QString> fileName;
    std::optional<QString> cover;
    std::optional<QString> coverURL;
    std::optional<qint64> duration;
    std::optional<qint64> playLong;
    std::optional<qint64> filesCount;
    std::optional<QString> fileId;
    std::optional<QString> pickCode;
    std::optional<QString> sha1;
    std::optional<qint64> fileSize;
    std::optional<qint64> createdTime;
    // listened_time or watched_time.
    std::optional<qint64> playedTime;
    std::optional<qint64> isMark;

    // Throws JsonDecodingError only when the value is not an object.
    static RawItem decode(const nlohmann::json &value, PlayedTimeKeys keys);
};

// The data of the entry listings, strict.
struct RawListData {
    std::optional<qint64> count;
    std::optional<QList<RawItem>> list;

    static RawListData decode(const nlohmann::json &value, PlayedTimeKeys keys);
};

// The detail of one entry, read field by field; its nested lists and object are strict
// inside and take their fallback (absent) as a whole when one element fails.
struct RawDetail {
    struct Type {
        std::optional<qint64> typeId;
        std::optional<QString> typeName;
    };
    struct Related {
        std::optional<qint64> id;
        std::optional<qint64> relatedId;
        std::optional<QString> value;
        std::optional<QString> relatedName;
    };
    struct Rating {
        std::optional<qint64> platformId;
        std::optional<double> rating;
        std::optional<QString> platformName;
    };

    qint64 id = 0;
    std::optional<qint64> parentId;
    std::optional<QString> title;
    std::optional<QString> cover;
    std::optional<QString> coverURL;
    std::optional<QString> description;
    std::optional<QString> country;
    std::optional<QString> language;
    std::optional<QString> releaseDate;
    std::optional<qint64> duration;
    std::optional<qint64> createdTime;
    std::optional<qint64> updatedTime;
    std::optional<qint64> visitedTime;
    std::optional<QString> lastFileId;
    std::optional<QList<Type>> typeData;
    std::optional<QList<Related>> relatedData;
    std::optional<QList<Rating>> ratingData;
    std::optional<ListenExtraInfo> extraInfo;
    // The number of elements of children_data (their ids are not used).
    std::optional<qint64> childrenCount;
    std::optional<qint64> enableCover;

    static RawDetail decode(const nlohmann::json &value);
};

// One cloud file of an entry, read field by field.
struct RawRelateFile {
    QString fileId;
    QString fileName;
    QString pickCode;
    qint64 fileSize = 0;
    qint64 fileType = 0;
    qint64 isMark = 0;
    std::optional<qint64> userPtime;
    std::optional<qint64> createdTime;
    std::optional<QString> sha1;
    std::optional<qint64> iv;
    std::optional<qint64> vdi;
    qint64 sort = 0;
    qint64 playLong = 0;
    std::optional<QString> u;

    static RawRelateFile decode(const nlohmann::json &value);
};

// The data of the file listing, strict.
struct RawRelateFileData {
    std::optional<QList<RawRelateFile>> list;
    std::optional<qint64> count;
    std::optional<QString> lastFileId;

    static RawRelateFileData decode(const nlohmann::json &value);
};

// The whole answer of "category/get": a flat object without envelope; "state" must be a
// boolean.
struct RawFileDurationResponse {
    bool state = false;
    std::optional<qint64> playLong;
    std::optional<qint64> errnoCode;
    std::optional<qint64> errNoCode;
    std::optional<QString> error;

    static RawFileDurationResponse decode(const QByteArray &body);
};

// A size: exact from a whole decimal text, else the lenient integer of the value.
qint64 readSize(const nlohmann::json &value);

// The strict lists of the catalogues and the cover and date answers, converted in place.
QList<ListenType> decodeTypeNodes(const nlohmann::json &value);
QList<ListenRelatedCategory> decodeRelatedCategories(const nlohmann::json &value);
// The people of a category: texts only.
QStringList decodeNames(const nlohmann::json &value);
ListenCoverResult decodeCoverResult(const nlohmann::json &value);
// The distinct non-empty date texts in answer order.
QStringList decodeDates(const nlohmann::json &value);

// Conversions into the library records.
std::optional<QDateTime> timeFromUnix(const std::optional<qint64> &seconds);
template<typename Item>
Item toItem(const RawItem &raw, std::optional<qint64> duration);
ListenDetail toDetail(const RawDetail &raw);
ListenFile toFile(const RawRelateFile &raw);
ListenFilePage toFilePage(const std::optional<RawRelateFileData> &data);

} // namespace czk::medialibrary::wire
