#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class APIClient;
}

namespace quorvel {

// What the person and type pickers ask of their media library: its role categories with their
// people and its type tree. One implementation per library over that library's service; both
// pickers serve the audio and the video library alike. Main thread; every call throws as the
// library's service does.
class MediaPickerService {
public:
    virtual ~MediaPickerService() = default;

    virtual QCoro::Task<QList<czk::ListenRelatedCategory>> fetchRelatedCategories(platform::CancelToken token) = 0;
    virtual QCoro::Task<QStringList> fetchRelatedPeople(qint64 relatedId, platform::CancelToken token) = 0;
    // The role's id: the one given (a rename), else the new role's.
    virtual QCoro::Task<qint64> saveRelatedCategory(QString name, std::optional<qint64> id,
                                                    platform::CancelToken token) = 0;
    virtual QCoro::Task<void> deleteRelatedCategory(qint64 id, platform::CancelToken token) = 0;
    virtual QCoro::Task<void> renameRelatedValue(qint64 relatedId, QString value, QString newValue,
                                                 platform::CancelToken token) = 0;
    virtual QCoro::Task<void> deleteRelatedValue(qint64 relatedId, QString value, platform::CancelToken token) = 0;

    // The whole tree, types and their categories, in the service's order.
    virtual QCoro::Task<QList<czk::ListenType>> fetchTypes(platform::CancelToken token) = 0;
    // The node's id: the one given (a rename), else the new node's.
    virtual QCoro::Task<qint64> saveType(QString name, qint64 parentId, std::optional<qint64> typeId,
                                         platform::CancelToken token) = 0;
    virtual QCoro::Task<void> deleteType(qint64 id, platform::CancelToken token) = 0;
};

// One library as its pickers see it: its service and the texts and preference keys that differ
// between the libraries.
struct MediaPickerLibrary {
    // The library's service over the client, which must outlive it.
    std::unique_ptr<MediaPickerService> (*makeService)(czk::APIClient &client) = nullptr;
    // Preference keys of the recently chosen people (texts) and types (integers).
    QString personRecentsKey;
    QString typeRecentsKey;
    // Titles of the two pickers (string-table keys).
    QString personTitle;
    QString typeTitle;
    // The library's own names of the two sheets (qrc URLs of thin views over the shared ones).
    QString personSheet;
    QString typeSheet;

    // Each library gives its own description (listenPickerLibrary(), watchPickerLibrary()).
    // The library's service over `client`, for a library's own `makeService`.
    template<typename Library>
    static std::unique_ptr<MediaPickerService> serviceOf(czk::APIClient &client);
};

} // namespace quorvel
