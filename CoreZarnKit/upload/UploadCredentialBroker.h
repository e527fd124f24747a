#pragma once

#include "CoreZarnKit/upload/OSSCredentials.h"
#include "platform/async/Clock.h"
#include "platform/async/SharedTask.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace czk {

// Caches the upload keys and the temporary object-storage credentials of each user, and
// lets concurrent requests for one user share one fetch. It does not know how to fetch: each
// call brings its fetch, and the broker decides whether to run it. A main-thread object;
// its operations are coroutines that may interleave while a fetch is in flight. A fetch
// runs to its end even when its callers have gone, and fails every caller that joined it.
class UploadCredentialBroker {
public:
    using UserKeyFetch = std::function<QCoro::Task<QString>()>;
    using CredentialsFetch = std::function<QCoro::Task<OSSCredentials>()>;

    // Upload keys are used for 13 days after they were fetched.
    static constexpr qint64 kUserKeyLifetime = 1'123'200;
    // Credentials are used until this many seconds before they expire.
    static constexpr qint64 kCredentialsMargin = 300;

    explicit UploadCredentialBroker(std::shared_ptr<platform::Clock> clock = platform::SystemClock::shared());

    QCoro::Task<QString> userKey(qint64 userId, UserKeyFetch fetch);
    // `replacing`: the credentials the object storage has just refused; another caller may
    // already have replaced them, else they leave the cache and are fetched anew.
    QCoro::Task<OSSCredentials> stsCredentials(qint64 userId, bool forceRefresh, std::optional<OSSCredentials> replacing,
                                               CredentialsFetch fetch);

    // An ISO 8601 internet date and time ("2024-05-01T08:30:00Z", an offset such as "+08:00",
    // optionally with fractional seconds); nothing for any other text.
    static std::optional<QDateTime> parseExpiration(const QString &text);

private:
    // A fetch in flight, shared by every caller for one user; the id tells a later request
    // for the same user from this one.
    template<typename T>
    struct FetchRequest {
        QUuid id;
        platform::SharedTask<T> task;
    };
    using UserKeyRequest = FetchRequest<QString>;
    using STSRequest = FetchRequest<OSSCredentials>;
    struct UserKeyEntry {
        QString key;
        QDateTime fetchedAt;
    };
    struct CredentialsEntry {
        OSSCredentials credentials;
        QDateTime expiresAt;
    };
    // Shared with the running operations, so that an operation that resumes after the broker
    // is gone still finds its maps.
    struct State {
        std::shared_ptr<platform::Clock> clock;
        std::map<qint64, UserKeyEntry> userKeys;
        std::map<qint64, UserKeyRequest> userKeyRequests;
        std::map<qint64, CredentialsEntry> stsCredentials;
        std::map<qint64, STSRequest> stsRequests;
    };

    static QCoro::Task<QString> userKeyIn(std::shared_ptr<State> state, qint64 userId, UserKeyFetch fetch);
    static QCoro::Task<OSSCredentials> stsCredentialsIn(std::shared_ptr<State> state, qint64 userId, bool forceRefresh,
                                                        std::optional<OSSCredentials> replacing,
                                                        CredentialsFetch fetch);
    // Joins the user's fetch in `requests` or starts one, and waits for it. The caller that
    // finds its own request still recorded when the fetch ends removes it, after `store` has
    // kept a success.
    template<typename T>
    static QCoro::Task<T> sharedFetch(std::shared_ptr<State> state, std::map<qint64, FetchRequest<T>> State::*requests,
                                      qint64 userId, std::function<QCoro::Task<T>()> fetch,
                                      std::function<void(const T &)> store);

    std::shared_ptr<State> m_state;
};

} // namespace czk
