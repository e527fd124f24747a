#include "CoreZarnKit/upload/UploadCredentialBroker.h"

#include <QRegularExpression>

namespace czk {

namespace {

// Values from the maps are returned as copies: QCoro moves from an lvalue given to co_return.

QCoro::Task<QString> runKeyFetch(UploadCredentialBroker::UserKeyFetch fetch)
{
    co_return co_await fetch();
}

QCoro::Task<OSSCredentials> runCredentialsFetch(UploadCredentialBroker::CredentialsFetch fetch)
{
    co_return co_await fetch();
}

bool sameCredentials(const OSSCredentials &a, const OSSCredentials &b)
{
    return a.accessKeyId == b.accessKeyId && a.securityToken == b.securityToken;
}

} // namespace

UploadCredentialBroker::UploadCredentialBroker(std::shared_ptr<platform::Clock> clock)
    : m_state(std::make_shared<State>())
{
    m_state->clock = std::move(clock);
}

std::optional<QDateTime> UploadCredentialBroker::parseExpiration(const QString &text)
{
    static const QRegularExpression internetDate(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    const auto match = internetDate.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, match.capturedLength(1) > 0 ? Qt::ISODateWithMs : Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

QCoro::Task<QString> UploadCredentialBroker::userKey(qint64 userId, UserKeyFetch fetch)
{
    return userKeyIn(m_state, userId, std::move(fetch));
}

QCoro::Task<QString> UploadCredentialBroker::userKeyIn(std::shared_ptr<State> state, qint64 userId, UserKeyFetch fetch)
{
    const QDateTime now = state->clock->now();
    if (auto cached = state->userKeys.find(userId);
        cached != state->userKeys.end() && cached->second.fetchedAt.msecsTo(now) < kUserKeyLifetime * 1000)
        co_return QString(cached->second.key);

    auto request = state->userKeyRequests.find(userId);
    if (request == state->userKeyRequests.end()) {
        request = state->userKeyRequests
                      .emplace(userId, UserKeyRequest{QUuid::createUuid(),
                                                      platform::SharedTask<QString>(runKeyFetch(std::move(fetch)))})
                      .first;
    }
    const QUuid id = request->second.id;
    const platform::SharedTask<QString> task = request->second.task;
    auto isCurrent = [&] {
        auto it = state->userKeyRequests.find(userId);
        return it != state->userKeyRequests.end() && it->second.id == id;
    };
    try {
        QString key = co_await task;
        if (isCurrent()) {
            state->userKeys[userId] = UserKeyEntry{key, state->clock->now()};
            state->userKeyRequests.erase(userId);
        }
        co_return key;
    } catch (...) {
        if (isCurrent())
            state->userKeyRequests.erase(userId);
        throw;
    }
}

QCoro::Task<OSSCredentials> UploadCredentialBroker::stsCredentials(qint64 userId, bool forceRefresh,
                                                                   std::optional<OSSCredentials> replacing,
                                                                   CredentialsFetch fetch)
{
    return stsCredentialsIn(m_state, userId, forceRefresh, std::move(replacing), std::move(fetch));
}

QCoro::Task<OSSCredentials> UploadCredentialBroker::stsCredentialsIn(std::shared_ptr<State> state, qint64 userId,
                                                                     bool forceRefresh,
                                                                     std::optional<OSSCredentials> replacing,
                                                                     CredentialsFetch fetch)
{
    const QDateTime now = state->clock->now();
    auto cached = state->stsCredentials.find(userId);
    const bool usable =
        cached != state->stsCredentials.end() && cached->second.expiresAt > now.addSecs(kCredentialsMargin);
    if (replacing) {
            if (usable && !sameCredentials(cached->second.credentials, *replacing))
            co_return OSSCredentials(cached->second.credentials);
        if (cached != state->stsCredentials.end() && sameCredentials(cached->second.credentials, *replacing))
            state->stsCredentials.erase(cached);
    } else if (forceRefresh) {
        state->stsCredentials.erase(userId);
    } else if (usable) {
        co_return OSSCredentials(cached->second.credentials);
    }

    auto request = state->stsRequests.find(userId);
    if (request == state->stsRequests.end()) {
        request = state->stsRequests
                      .emplace(userId, CredentialsRequest{QUuid::createUuid(), platform::SharedTask<OSSCredentials>(
                                                                                   runCredentialsFetch(std::move(fetch)))})
                      .first;
    }
    const QUuid id = request->second.id;
    const platform::SharedTask<OSSCredentials> task = request->second.task;
    auto isCurrent = [&] {
        auto it = state->stsRequests.find(userId);
        return it != state->stsRequests.end() && it->second.id == id;
    };
    try {
        OSSCredentials credentials = co_await task;
        if (isCurrent()) {
            const auto expiresAt = parseExpiration(credentials.expiration);
            if (expiresAt && *expiresAt > state->clock->now().addSecs(kCredentialsMargin))
                state->stsCredentials[userId] = CredentialsEntry{credentials, *expiresAt};
            state->stsRequests.erase(userId);
        }
        co_return credentials;
    } catch (...) {
        if (isCurrent())
            state->stsRequests.erase(userId);
        throw;
    }
}

} // namespace czk
