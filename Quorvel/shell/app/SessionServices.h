#pragma once

#include "CoreZarnKit/transfercontrol/TransferLaunchResumer.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace czk {
class APIClient;
class AuthService;
class DownloadEngine;
class FileListCache;
class PushConnection;
class PushService;
class UploadEngine;
} // namespace czk

namespace quorvel {

class AccountState;

// The signed-in user's session services: while a session runs, its renewal (at once and every
// six hours) and the push connection; the per-user stores (the transfers' task lists, the
// file-list cache) of whoever is signed in; the transfers' resumption, once per launch; and
// what waits for the next sign-in (the login screen's automatic login, the files handed to the
// program while signed out). Owned by the environment. Main thread.
class SessionServices : public QObject {
    Q_OBJECT
public:
    // The renewal period of a signed-in session.
    static constexpr double kRenewalInterval = 21'600;

    struct Dependencies {
        AccountState &account;
        czk::APIClient &api;
        czk::AuthService &auth;
        czk::PushService &push;
        czk::FileListCache &fileListCache;
        czk::DownloadEngine &downloadEngine;
        czk::UploadEngine &uploadEngine;
        platform::UserDefaults &defaults;
        std::shared_ptr<platform::Clock> clock;
        platform::CancelToken lifetime;
        // The folder the per-user stores are in.
        QString stateRoot;
        // What the push connection's events ask of the program.
        std::function<void()> recheckLogin;
        std::function<void()> userProfileChanged;
        std::function<void(const QString &event, const QString &productId)> paymentPush;
    };

    explicit SessionServices(Dependencies dependencies, QObject *parent = nullptr);
    ~SessionServices() override;

    // ---- renewal and push
    // Renews now, schedules the renewal and starts the push connection; without a session it
    // does nothing. A repeated start replaces the renewal timer.
    void start();
    // Stops the renewal timer and drops the push connection; the session stays.
    void stop();
    // At exit: the renewal timer ends and the push connection stops.
    void shutdown();
    QCoro::Task<void> renew();
    bool isRenewalScheduled() const { return m_renewalToken.has_value(); }
    czk::PushConnection *pushConnection() const { return m_pushConnection.get(); }

    // ---- stores and transfers
    // The stores of that user (none or an id below 1: the anonymous ones).
    void switchStores(std::optional<qint64> userId);
    // Hands the engines their paused and failed tasks once per launch, with a session and the
    // preference on.
    void resumeTransfers();
    const czk::TransferLaunchResumer &launchResumer() const { return m_launchResumer; }
    const QString &stateRoot() const { return m_deps.stateRoot; }
    // "Transfers/<user id>" in the state root, or "Transfers/anonymous" for ids below 1.
    static QString storeDirectory(const QString &root, std::optional<qint64> userId);

    // ---- what waits for the next sign-in
    bool pendingAutoLogin() const { return m_pendingAutoLogin; }
    void setPendingAutoLogin(bool pending) { m_pendingAutoLogin = pending; }
    // The login screen reads it once: answers it and resets it.
    bool takePendingAutoLogin() { return std::exchange(m_pendingAutoLogin, false); }
    const QList<QUrl> &pendingExternalUploads() const { return m_pendingExternalUploads; }
    void holdExternalUploads(const QList<QUrl> &files) { m_pendingExternalUploads << files; }
    QList<QUrl> takePendingExternalUploads() { return std::exchange(m_pendingExternalUploads, {}); }

private:
    std::optional<QString> cookieHeader() const;
    static QCoro::Task<void> runRenewalLoop(QPointer<SessionServices> self, std::shared_ptr<platform::Clock> clock,
                                            platform::CancelToken token);

    Dependencies m_deps;
    czk::TransferLaunchResumer m_launchResumer;
    std::optional<platform::CancelToken> m_renewalToken;
    std::unique_ptr<czk::PushConnection> m_pushConnection;
    bool m_pendingAutoLogin = false;
    QList<QUrl> m_pendingExternalUploads;
};

} // namespace quorvel
