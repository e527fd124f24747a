#pragma once

#include "CoreZarnKit/share/Contact.h"
#include "CoreZarnKit/share/ShareRecords.h"
#include "platform/async/CancelToken.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace czk {

class APIClient;
struct Endpoint;

// The signed-in user's share links on the web API: the sharing agreement, creating links,
// listing and changing them, their access accounts and skip-login download. Stateless: every
// operation sends exactly one request and throws APIError on failure (990009 → notLoggedIn,
// another refusal → server with its code and message). Main thread.
class ShareService {
public:
    using ShareSkipInfo = czk::ShareSkipInfo;
    using SkipDownRecord = czk::SkipDownRecord;
    using SkipDownDetailsPage = czk::SkipDownDetailsPage;
    using SkipLoginQuota = czk::SkipLoginQuota;
    using ShareProtocol = czk::ShareProtocol;

    // Options of the general update; an unset field sends nothing.
    struct Update {
        std::optional<qint64> durationDays;
        std::optional<QString> receiveCode;
        std::optional<qint64> receiveUserLimit;
        std::optional<QString> action;
        std::optional<bool> autoRenewal;
        // An empty list resets the accounts ("reset_receive_user" = "1" beside it).
        std::optional<QStringList> accessUserIds;
        std::optional<qint64> skipLoginDownFlowLimit;
    };

    static const QString kDefaultProtocolTitle;
    static const QString kDefaultProtocolContent;

    explicit ShareService(APIClient &client);

    // The agreement to show, or nothing when the user has accepted it. A refusal (990009
    // included) answers the agreement, with the built-in texts where the answer has none.
    QCoro::Task<std::optional<ShareProtocol>> checkShareProtocol(platform::CancelToken token = {});
    QCoro::Task<void> acceptShareProtocol(platform::CancelToken token = {});
    QCoro::Task<ShareResult> createShare(QStringList fileIds, bool ignoreWarning, platform::CancelToken token = {});

    QCoro::Task<SharePage> listShares(qint64 offset, qint64 limit, bool showCancelled, std::optional<qint64> state,
                                      platform::CancelToken token = {});
    QCoro::Task<void> updateShares(QStringList shareCodes, Update update, platform::CancelToken token = {});
    QCoro::Task<void> cancelShares(QStringList shareCodes, platform::CancelToken token = {});
    QCoro::Task<void> deleteShares(QStringList shareCodes, platform::CancelToken token = {});
    QCoro::Task<void> setAutoRenewal(QStringList shareCodes, bool on, platform::CancelToken token = {});
    QCoro::Task<void> makeLongTerm(QStringList shareCodes, platform::CancelToken token = {});
    QCoro::Task<void> resetReceiveCount(QString shareCode, platform::CancelToken token = {});
    QCoro::Task<void> activateShares(QStringList shareCodes, platform::CancelToken token = {});
    QCoro::Task<void> reshare(QStringList shareCodes, std::optional<bool> autoRenewal, std::optional<bool> renewSkipLogin,
                              platform::CancelToken token = {});
    QCoro::Task<QString> randomReceiveCode(QString shareCode, platform::CancelToken token = {});

    QCoro::Task<QList<Contact>> accessUsers(QString shareCode, platform::CancelToken token = {});
    QCoro::Task<ShareSkipInfo> shareInfo(QString shareCode, platform::CancelToken token = {});
    QCoro::Task<SkipLoginQuota> setSkipLogin(QString shareCode, bool on, platform::CancelToken token = {});
    QCoro::Task<SkipDownDetailsPage> skipLoginDownloadDetails(std::optional<QString> shareCode, qint64 offset, qint64 limit,
                                                              platform::CancelToken token = {});
    QCoro::Task<SkipLoginQuota> skipLoginQuota(platform::CancelToken token = {});

private:
    QString url(const QString &path) const;
    // Posts the form and applies the envelope check; the payload is not read.
    QCoro::Task<void> post(QString path, QMap<QString, QString> form, platform::CancelToken token);

    APIClient &m_client;
};

} // namespace czk
