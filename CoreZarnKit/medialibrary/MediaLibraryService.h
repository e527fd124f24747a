#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIEnvelope.h"
#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "CoreZarnKit/support/FlexibleScalars.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace czk {

// What sets the two libraries apart on the multimedia interface.
struct ListenLibrary {
    using Item = ListenItem;
    using Section = ListenSection;
    static std::optional<Section> sectionFromRaw(const QString &raw) { return listenSectionFromRaw(raw); }
    static constexpr qint64 channelId = ListenChannel::id;
    static constexpr const char *recentPath = "multimedia/recent_listen";
    static constexpr const char *collectionPath = "multimedia/collection_listen";
    static constexpr const char *entryPath = "multimedia/listen";
    // The search keeps only entries of its own channel, and a listing never reports fewer
    // entries than it returns.
    static constexpr bool auditsListingCounts = true;
    // The file listing asks for thumbnails of a size of its own.
    static constexpr bool sendsCoverSize = false;
    // An entry's last play time is "watched_time", else "listened_time"; otherwise only
    // "listened_time".
    static constexpr bool readsWatchedTime = false;
};

struct WatchLibrary {
    using Item = WatchItem;
    using Section = WatchSection;
    static std::optional<Section> sectionFromRaw(const QString &raw) { return watchSectionFromRaw(raw); }
    static constexpr qint64 channelId = WatchChannel::id;
    static constexpr const char *recentPath = "multimedia/recent_watch";
    static constexpr const char *collectionPath = "multimedia/collection_watch";
    static constexpr const char *entryPath = "multimedia/watch";
    static constexpr bool auditsListingCounts = false;
    static constexpr bool sendsCoverSize = true;
    static constexpr bool readsWatchedTime = true;
};

namespace medialibrary {

// The body of the edit form: pairs in the given order (names may repeat), names and values
// percent-encoded keeping every Unicode letter, mark and number and "-._~" (so Chinese text
// goes out as UTF-8), joined by "=" and "&".
QByteArray orderedFormBody(const QList<std::pair<QString, QString>> &pairs);
// A score as the shortest text that reads back as the same double, with ".0" after whole
// numbers (8 → "8.0", 7.25 → "7.25").
QString scoreText(double score);

} // namespace medialibrary

// The client of one media library on the service's multimedia interface: stateless, every
// operation one request through the API client (the recent page adds its play-length look-ups).
// Holds only the API client, which must outlive it; used on the client's thread. Every
// operation throws APIError: notLoggedIn for code 990009, server with the envelope's code and
// message for another refusal, decoding for an answer that does not read, and the client's
// own errors unchanged.
template<typename Library>
class MediaLibraryService {
public:
    using Item = typename Library::Item;
    using Page = MediaPage<Item>;
    // A person's name and the name of the role category they are filed under.
    using PersonAndRole = std::pair<QString, QString>;

    explicit MediaLibraryService(APIClient &client) : m_client(client) {}

    APIClient &client() const { return m_client; }
    static constexpr qint64 channelId = Library::channelId;

    // ---- shelves, search and browsing

    // Entries without a play length take that of their file, looked up at most 6 at a time
    // (each file once); the page is built when every look-up has ended, and a failed look-up
    // only leaves that entry without a length.
    QCoro::Task<Page> fetchRecent(qint64 offset, qint64 limit, platform::CancelToken token = {});
    // sort and ascending are sent as the integers given.
    QCoro::Task<Page> fetchCollected(qint64 sort, qint64 ascending, qint64 offset, qint64 limit,
                                     platform::CancelToken token = {});
    QCoro::Task<Page> fetchAdded(qint64 offset, qint64 limit, bool ascending, platform::CancelToken token = {});
    QCoro::Task<Page> fetchUnlistened(qint64 offset, qint64 limit, platform::CancelToken token = {});
    // Texts are sent when present and not empty (untrimmed), integers whenever present.
    QCoro::Task<Page> search(std::optional<QString> keyword, std::optional<qint64> typeId,
                             std::optional<QString> relatedName, std::optional<QString> date,
                             std::optional<QString> country, std::optional<qint64> collection,
                             std::optional<qint64> excludeMultimediaId, qint64 sort, bool ascending, qint64 offset,
                             qint64 limit, platform::CancelToken token = {});
    QCoro::Task<Page> fetchChildren(qint64 parentId, qint64 sort, bool ascending, qint64 offset, qint64 limit,
                                    platform::CancelToken token = {});
    // The distinct release dates, first occurrence first.
    QCoro::Task<QStringList> fetchDates(qint64 offset, qint64 limit, platform::CancelToken token = {});
    // Puts entries into (takes them out of) a collection; an empty list sends nothing.
    QCoro::Task<void> relate(qint64 parentId, QList<qint64> multimediaIds, platform::CancelToken token = {});
    QCoro::Task<void> unrelate(qint64 parentId, QList<qint64> multimediaIds, platform::CancelToken token = {});
    QCoro::Task<void> clearRecent(platform::CancelToken token = {});
    QCoro::Task<void> setCollected(bool collected, qint64 multimediaId, platform::CancelToken token = {});

    // ---- details, files, covers and editing

    // Throws APIError::decoding("响应缺少 data 字段") for a successful answer without data.
    QCoro::Task<ListenDetail> fetchDetail(qint64 multimediaId, platform::CancelToken token = {});
    QCoro::Task<ListenFilePage> fetchFiles(qint64 multimediaId, ListenFileSort sort, bool ascending, qint64 offset,
                                           qint64 limit, platform::CancelToken token = {});
    // The files join the entry; entry 0 makes new entries of them (one each when oneByOne).
    QCoro::Task<void> relateFiles(QStringList fileIds, qint64 multimediaId, bool oneByOne,
                                  platform::CancelToken token = {});
    QCoro::Task<void> deleteFiles(qint64 multimediaId, QStringList fileIds, platform::CancelToken token = {});
    // Sends the sort given, but 1 for any value below 2.
    QCoro::Task<void> updateFilesSort(qint64 multimediaId, QStringList fileIds, qint64 sort,
                                      platform::CancelToken token = {});
    QCoro::Task<void> markFilesVisited(qint64 multimediaId, QStringList fileIds, platform::CancelToken token = {});
    QCoro::Task<void> markFilesUnvisited(qint64 multimediaId, QStringList fileIds, platform::CancelToken token = {});
    QCoro::Task<void> deleteDetail(qint64 multimediaId, platform::CancelToken token = {});
    QCoro::Task<ListenCoverResult> generateCovers(QList<qint64> multimediaIds, bool overwrite,
                                                  platform::CancelToken token = {});
    // Creates or changes an entry; its id: the edited one, else the answer's (0 without data).
    QCoro::Task<qint64> saveDetail(ListenDetailEdit edit, platform::CancelToken token = {});
    // Saves the detail as shown with the cover switch on (1) or off (2).
    QCoro::Task<void> setCoverEnabled(bool enabled, ListenDetail detail, platform::CancelToken token = {});
    // Posts the pairs in order through orderedFormBody; the envelope comes back unchecked.
    QCoro::Task<APIEnvelope<FlexibleInt>> postForm(QString urlString, QList<std::pair<QString, QString>> items,
                                                   platform::CancelToken token = {});

    // ---- types, people and categories

    QCoro::Task<QList<ListenType>> fetchTypes(std::optional<qint64> parentId = std::nullopt,
                                              platform::CancelToken token = {});
    // The given type id (a rename), else the new node's id (0 without data).
    QCoro::Task<qint64> saveType(QString name, qint64 parentId, std::optional<qint64> typeId, qint64 sort,
                                 platform::CancelToken token = {});
    QCoro::Task<void> deleteType(qint64 id, platform::CancelToken token = {});
    QCoro::Task<QList<ListenRelatedCategory>> fetchRelatedCategories(platform::CancelToken token = {});
    QCoro::Task<QStringList> fetchRelatedPeople(qint64 relatedId, platform::CancelToken token = {});
    // Every non-empty name of every category, category by category (one request at a time);
    // a category whose people fail is skipped, a failed category list fails the call.
    QCoro::Task<QList<PersonAndRole>> fetchAllRelatedPeople(platform::CancelToken token = {});
    QCoro::Task<qint64> saveRelatedCategory(QString name, std::optional<qint64> id, platform::CancelToken token = {});
    QCoro::Task<void> deleteRelatedCategory(qint64 id, platform::CancelToken token = {});
    QCoro::Task<void> updateRelatedValue(qint64 relatedId, QString value, QString newValue,
                                         platform::CancelToken token = {});
    QCoro::Task<void> deleteRelatedValue(qint64 relatedId, QString value, platform::CancelToken token = {});
    // The file's play length in seconds ("category/get", a flat answer); nothing below 1.
    // An unreadable answer throws JsonDecodingError.
    QCoro::Task<std::optional<qint64>> fetchFileDuration(QString fileId, platform::CancelToken token = {});

private:
    APIClient &m_client;
};

using ListenService = MediaLibraryService<ListenLibrary>;
using WatchService = MediaLibraryService<WatchLibrary>;

extern template class MediaLibraryService<ListenLibrary>;
extern template class MediaLibraryService<WatchLibrary>;

} // namespace czk
