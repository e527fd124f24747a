/*
 * Maps the enums of the detail records to the service's numbers and texts and back, and turns one
 * file of an entry into the general file record. An unknown raw value gives nullopt, and the
 * switches that return text fall back to a null QString for a value outside the enumerators. Sort
 * texts are read back by comparing with what toRaw writes, so each of them is spelled in one
 * place.
 */
#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"

namespace czk {

bool ListenExtraInfo::isEmpty() const
{
    for (const auto *text : {&version, &timbre, &track, &scene}) {
        if (*text && !(*text)->isEmpty())
            return false;
    }
    return true;
}

qint64 toRaw(ListenRatingPlatform platform)
{
    return static_cast<qint64>(platform);
}

std::optional<ListenRatingPlatform> ratingPlatformFromRaw(qint64 raw)
{
    // The bounds mirror the enumerators, which run from 1 to 6 without a gap: 6 gives imdb, while
    // 0 and 7 give nothing. A new platform must also raise the upper bound.
    if (raw < 1 || raw > 6)
        return std::nullopt;
    return static_cast<ListenRatingPlatform>(raw);
}

QString title(ListenRatingPlatform platform)
{
    switch (platform) {
    case ListenRatingPlatform::douban: return QStringLiteral("豆瓣");
    case ListenRatingPlatform::maoyan: return QStringLiteral("猫眼");
    case ListenRatingPlatform::rottenTomatoes: return QStringLiteral("烂番茄");
    case ListenRatingPlatform::youku: return QStringLiteral("优酷");
    case ListenRatingPlatform::pZarn: return QStringLiteral("Quorvel");
    case ListenRatingPlatform::imdb: return QStringLiteral("IMDB");
    }
    return {};
}

QString toRaw(ListenFileSort sort)
{
    switch (sort) {
    case ListenFileSort::uploadTime: return QStringLiteral("user_ptime");
    case ListenFileSort::fileName: return QStringLiteral("file_name");
    case ListenFileSort::fileSize: return QStringLiteral("file_size");
    case ListenFileSort::relatedTime: return QStringLiteral("created_time");
    case ListenFileSort::custom: return QStringLiteral("custom_sort");
    }
    return {};
}

std::optional<ListenFileSort> fileSortFromRaw(const QString &raw)
{
    for (const ListenFileSort sort : kAllListenFileSorts) {
        if (toRaw(sort) == raw)
            return sort;
    }
    return std::nullopt;
}

FileItem ListenFile::asFileItem() const
{
    FileItem file;
    file.id = fileId;
    file.name = fileName;
    file.size = fileSize;
    file.modifiedTime = uploadTime;
    file.ext = medialibrary::pathExtension(fileName);
    file.sha1 = sha1;
    file.pickCode = pickCode;
    file.isStarred = isMark;
    file.thumbURL = coverURL;
    // A playLong of 0 means that no length is known, so playDuration then stays as FileItem
    // initialises it.
    if (playLong >= 1)
        file.playDuration = playLong;
    file.videoDefinition = videoDefinition;
    return file;
}

} // namespace czk
