#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace czk {

// The records in which both media libraries (Listen for audio, Watch for video) hand their
// lists to the screens. Plain immutable values, safe to copy between threads. The derived
// texts are computed on every read by one implementation shared by both libraries.

// The audio library's number on the multimedia interface.
struct ListenChannel {
    static constexpr qint64 id = 1;
};
// The video library's number on the multimedia interface.
struct WatchChannel {
    static constexpr qint64 id = 5;
};

// The four shelf sections of the audio library, in the order of allCases.
enum class ListenSection { recent, collection, added, unlistened };
// The four shelf sections of the video library (same cases and raw values).
enum class WatchSection { recent, collection, added, unlistened };

QString toRaw(ListenSection section);
QString toRaw(WatchSection section);
// Exactly "recent", "collection", "added" or "unlistened" (case-sensitive, untrimmed).
std::optional<ListenSection> listenSectionFromRaw(const QString &raw);
std::optional<WatchSection> watchSectionFromRaw(const QString &raw);
// The heading under which the screens show the section.
QString title(ListenSection section);
QString title(WatchSection section);
inline constexpr std::array<ListenSection, 4> kAllListenSections{ListenSection::recent, ListenSection::collection,
                                                                 ListenSection::added, ListenSection::unlistened};
inline constexpr std::array<WatchSection, 4> kAllWatchSections{WatchSection::recent, WatchSection::collection,
                                                               WatchSection::added, WatchSection::unlistened};

namespace medialibrary {

// The play length in seconds as a clock text: "mm:ss" below an hour, "h:mm:ss" from an hour
// on; nothing for no length, 0 or below.
std::optional<QString> clockText(std::optional<qint64> seconds);
// The title a list shows: a non-empty file name (even one of blanks only), else the title,
// with every run of white space made one blank and both ends trimmed.
QString displayTitle(const std::optional<QString> &fileName, const QString &title);
// The trimmed text before the first " - " of a display title; nothing when there is none or
// it is empty.
std::optional<QString> artistHint(const QString &displayTitle);
// The text after the last full stop of the name's last path component; empty when none.
QString pathExtension(const QString &name);

} // namespace medialibrary

// What an entry of either library's lists holds but the time it was last played, and the texts
// derived from it. The library's own entry adds that time under its own name.
struct MediaEntry {
    qint64 id = 0;
    // The library entry the record stands for: the key of its detail page and operations.
    qint64 multimediaId = 0;
    QString title;
    std::optional<QString> fileName;
    std::optional<QString> cover;
    std::optional<QUrl> coverURL;
    std::optional<qint64> duration;
    std::optional<qint64> filesCount;
    std::optional<QString> fileId;
    std::optional<QString> pickCode;
    std::optional<QString> sha1;
    std::optional<qint64> fileSize;
    std::optional<QDateTime> createdTime;
    bool isMark = false;

    bool operator==(const MediaEntry &) const = default;

    QString displayTitle() const { return medialibrary::displayTitle(fileName, title); }
    std::optional<QString> artistHint() const { return medialibrary::artistHint(displayTitle()); }
    std::optional<QString> durationText() const { return medialibrary::clockText(duration); }
    // The entry as a cloud file for the player; nothing without a file id and a pick code.
    std::optional<FileItem> asFileItem() const;
};

// One entry of an audio library list. Identity is `id`; equality covers all fifteen fields.
struct ListenItem : MediaEntry {
    std::optional<QDateTime> listenedTime;

    bool operator==(const ListenItem &) const = default;
};

// One entry of a video library list: the audio entry with `watchedTime` in place of
// `listenedTime`.
struct WatchItem : MediaEntry {
    std::optional<QDateTime> watchedTime;

    bool operator==(const WatchItem &) const = default;
};

// One page of a library list.
template<typename Item>
struct MediaPage {
    QList<Item> items;
    // How many entries the whole list holds.
    qint64 totalCount = 0;
    // The offset at which the page was asked for.
    qint64 offset = 0;
};
using ListenPage = MediaPage<ListenItem>;
using WatchPage = MediaPage<WatchItem>;

} // namespace czk
