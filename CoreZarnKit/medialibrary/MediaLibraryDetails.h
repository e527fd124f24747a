#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <utility>

namespace czk {

// The records of one library entry seen on its own: its detail, its files, the catalogues'
// records, the outcome of cover generation and the edit payload. The video library uses the
// same records under Watch names (the aliases at the end). Plain values.

// One node of the library's type tree; 0 as parent for a top-level node (and for every type
// inside a detail).
struct ListenType {
    qint64 id = 0;
    QString name;
    qint64 parentId = 0;
    bool operator==(const ListenType &) const = default;
};

// One role category under which people are filed.
struct ListenRelatedCategory {
    qint64 id = 0;
    QString name;
    bool operator==(const ListenRelatedCategory &) const = default;
};

// One person of an entry under one role.
struct ListenRelatedPerson {
    qint64 id = 0;
    // The role category (a ListenRelatedCategory id).
    qint64 relatedId = 0;
    // The person's name.
    QString value;
    QString roleName;
    bool operator==(const ListenRelatedPerson &) const = default;
};

// One rating of an entry; scores compare as doubles (NaN never equal, 0.0 equal to -0.0).
struct ListenRating {
    qint64 platformId = 0;
    double rating = 0;
    QString platformName;
    bool operator==(const ListenRating &) const = default;
};

struct ListenExtraInfo {
    std::optional<QString> version;
    std::optional<QString> timbre;
    std::optional<QString> track;
    std::optional<QString> scene;
    bool operator==(const ListenExtraInfo &) const = default;

    // True when none of the four texts holds a character (nothing is trimmed).
    bool isEmpty() const;
};

enum class ListenRatingPlatform { douban = 1, maoyan = 2, rottenTomatoes = 3, youku = 4, pZarn = 5, imdb = 6 };
inline constexpr std::array<ListenRatingPlatform, 6> kAllListenRatingPlatforms{
    ListenRatingPlatform::douban, ListenRatingPlatform::maoyan, ListenRatingPlatform::rottenTomatoes,
    ListenRatingPlatform::youku,  ListenRatingPlatform::pZarn,  ListenRatingPlatform::imdb};
qint64 toRaw(ListenRatingPlatform platform);
std::optional<ListenRatingPlatform> ratingPlatformFromRaw(qint64 raw);
QString title(ListenRatingPlatform platform);

// The orders of an entry's files; the raw value is the listing's "o".
enum class ListenFileSort { uploadTime, fileName, fileSize, relatedTime, custom };
inline constexpr std::array<ListenFileSort, 5> kAllListenFileSorts{ListenFileSort::uploadTime, ListenFileSort::fileName,
                                                                   ListenFileSort::fileSize, ListenFileSort::relatedTime,
                                                                   ListenFileSort::custom};
QString toRaw(ListenFileSort sort);
// Exactly one of the five raw texts (case-sensitive, untrimmed).
std::optional<ListenFileSort> fileSortFromRaw(const QString &raw);

// The detail of one entry.
struct ListenDetail {
    qint64 id = 0;
    // The collection entry that holds this one; 0 when none.
    qint64 parentId = 0;
    QString title;
    std::optional<QString> cover;
    std::optional<QUrl> coverURL;
    std::optional<QString> description;
    std::optional<QString> country;
    std::optional<QString> language;
    // As text, not parsed.
    std::optional<QString> releaseDate;
    std::optional<qint64> duration;
    std::optional<QDateTime> createdTime;
    std::optional<QDateTime> updatedTime;
    std::optional<QDateTime> visitedTime;
    std::optional<QString> lastFileId;
    QList<ListenType> types;
    QList<ListenRelatedPerson> relatedPeople;
    QList<ListenRating> ratings;
    ListenExtraInfo extra;
    qint64 childrenCount = 0;
    // 2 marks the entry's covers as off; every other value as on.
    qint64 enableCover = 0;

    std::optional<QString> durationText() const { return medialibrary::clockText(duration); }
};

// One cloud file of an entry; identity is `fileId`.
struct ListenFile {
    QString fileId;
    QString fileName;
    QString pickCode;
    qint64 fileSize = 0;
    qint64 fileType = 0;
    bool isMark = false;
    // When the file joined the entry.
    std::optional<QDateTime> createdTime;
    std::optional<QDateTime> uploadTime;
    std::optional<QString> sha1;
    bool isVideo = false;
    std::optional<qint64> videoDefinition;
    // Its place in the entry's own order.
    qint64 sort = 0;
    // Seconds; 0 when the service gives none.
    qint64 playLong = 0;
    std::optional<QUrl> coverURL;

    bool operator==(const ListenFile &) const = default;

    std::optional<QString> durationText() const { return medialibrary::clockText(playLong); }
    // The file as a cloud file record (name unchanged, star and definition carried).
    FileItem asFileItem() const;
};

struct ListenFilePage {
    QList<ListenFile> files;
    qint64 totalCount = 0;
    std::optional<QString> lastFileId;
};

struct ListenCoverResult {
    qint64 submitted = 0;
    qint64 skipped = 0;
    qint64 todayCount = 0;
    qint64 dailyLimit = 0;
};

// The payload with which an entry is created (no multimediaId) or changed.
struct ListenDetailEdit {
    struct Person {
        qint64 categoryId = 0;
        QString name;
    };
    struct Score {
        qint64 platformId = 0;
        double score = 0;
    };

    std::optional<qint64> multimediaId;
    qint64 parentId = 0;
    QString title;
    std::optional<QString> description;
    std::optional<QString> country;
    std::optional<QString> language;
    std::optional<QString> releaseDate;
    std::optional<QString> cover;
    QList<qint64> typeIds;
    QList<Person> relatedPeople;
    QList<Score> ratings;
    std::optional<qint64> duration;
    // 1 on, 2 off; sent only when present.
    std::optional<qint64> enableCover;
    std::optional<ListenExtraInfo> extra;
};

using WatchType = ListenType;
using WatchRelatedCategory = ListenRelatedCategory;
using WatchRelatedPerson = ListenRelatedPerson;
using WatchRating = ListenRating;
using WatchExtraInfo = ListenExtraInfo;
using WatchRatingPlatform = ListenRatingPlatform;
using WatchFileSort = ListenFileSort;
using WatchDetail = ListenDetail;
using WatchFile = ListenFile;
using WatchFilePage = ListenFilePage;
using WatchCoverResult = ListenCoverResult;
using WatchDetailEdit = ListenDetailEdit;

} // namespace czk
