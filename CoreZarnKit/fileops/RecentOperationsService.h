#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/fileops/RecentOperationsPage.h"
#include "CoreZarnKit/files/RecentOperationItem.h"
#include "platform/async/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

// The service's log of the operations the user performed on the drive's files: pages of
// operation groups, the files of one group, deleting groups, clearing a tab, and whether the
// service records operations at all. Every call goes to the life host; it holds only its API
// client (which must outlive it) and keeps nothing between calls. Failures are APIError: a
// refused call is notLoggedIn for code 990009 and server otherwise; an answer whose data does
// not decode is decoding.
class RecentOperationsService {
public:
    // Page sizes are brought into this range.
    static constexpr qint64 kMinLimit = 1;
    static constexpr qint64 kMaxLimit = 100;

    struct Items {
        QList<RecentOperationItem> items;
        // The group's file count as the service gives it, else the number of items.
        qint64 total = 0;
        bool operator==(const Items &) const = default;
    };
    // One group to delete: its behaviour type and relation id.
    struct DeleteEntry {
        QString behaviorType;
        QString relationId;
        bool operator==(const DeleteEntry &) const = default;
    };

    explicit RecentOperationsService(APIClient &client) : m_client(client) {}

    // A page of the log; `lastData` (the previous page's cursor) goes only when not empty.
    QCoro::Task<RecentOperationsPage> fetchOperations(qint64 startTime, qint64 endTime, qint64 start, qint64 limit,
                                                      std::optional<QString> lastData, qint64 operationType,
                                                      platform::CancelToken token = {});
    QCoro::Task<Items> fetchItems(QString date, QString behaviorType, qint64 start, qint64 limit,
                                  platform::CancelToken token = {});
    // Entries missing either text are dropped; with none left nothing is sent.
    QCoro::Task<void> deleteEntries(QList<DeleteEntry> entries, std::optional<QString> lastData,
                                    platform::CancelToken token = {});
    QCoro::Task<void> clear(qint64 tabType, platform::CancelToken token = {});
    QCoro::Task<bool> fetchRecordingOption(platform::CancelToken token = {});
    QCoro::Task<void> setRecordingOption(bool on, platform::CancelToken token = {});

    // The compact JSON array of the delete call ("[]" when it cannot be written).
    static QByteArray deleteData(const QList<DeleteEntry> &entries);

private:
    // Sends the endpoint and answers the envelope's data (none when it has none); a refused
    // call throws.
    QCoro::Task<std::optional<nlohmann::json>> call(Endpoint endpoint, platform::CancelToken token);
    QString address(const QString &path) const;

    APIClient &m_client;
};

} // namespace czk
