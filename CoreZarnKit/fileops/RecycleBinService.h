#pragma once

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/fileops/RecycleBinItem.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace czk {

// The recycle bin of the drive: its list page by page, restoring entries in batches, deleting
// entries for good and emptying it. Keeps only its API client (which must outlive it) and its
// wait between restore attempts; calls may run side by side. Failures are APIError (an expired
// login is notLoggedIn); cancellation through the token ends a call with APIError::cancelled or
// the client's cancellation.
class RecycleBinService {
public:
    // Waits that many seconds; throws a cancellation error when the token is cancelled.
    using Sleep = std::function<QCoro::Task<void>(double seconds, platform::CancelToken token)>;
    using Progress = std::function<void(const QStringList &batch)>;

    // The largest restore batch; a batch the service refuses without a reason is halved.
    static constexpr qsizetype kRevertBatchSize = 50;
    // A busy service is asked again after a wait, up to this many more times per batch.
    static constexpr int kBusyRetries = 30;
    static constexpr double kBusyRetryDelay = 1.0;
    static constexpr qint64 kBusyCode = 990005;

    RecycleBinService(APIClient &client, Sleep sleep) : m_client(client), m_sleep(std::move(sleep)) {}

    QCoro::Task<RecycleBinPage> fetchPage(qint64 offset, qint64 limit, platform::CancelToken token = {});
    // Restores the ids (normalised first) batch by batch; `onProgress` hears each restored batch
    // before the next one is sent. Batches restored before a failure stay restored.
    QCoro::Task<void> revert(QStringList ids, Progress onProgress = {}, platform::CancelToken token = {});
    // Deletes the entries for good; the password is sent as given, also when empty.
    QCoro::Task<void> clean(QStringList ids, QString password);
    // Empties the whole recycle bin.
    QCoro::Task<void> cleanAll(QString password);

    // Trimmed of blanks and line breaks, empty ones dropped, repetitions dropped, in order.
    static QStringList normalizedIDs(const QStringList &ids);
    // The page of a "/rb" answer; throws APIError (decoding for a shape it does not take).
    static RecycleBinPage decodePage(const QByteArray &body, qint64 requestedOffset);

private:
    QCoro::Task<void> revertBatch(QStringList ids, platform::CancelToken token);
    QString address(const QString &path) const;

    APIClient &m_client;
    Sleep m_sleep;
};

} // namespace czk
