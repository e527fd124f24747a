/*
 * Answers from a per-user cache while an entry is fresh, and otherwise runs the caller's fetch or
 * joins the one in flight for that user. Both public operations hand the shared state to a static
 * coroutine, which checks its cache and then goes through sharedFetch(). There the first caller to
 * resume after a success stores the value, and the rest just return it.
 */
#include "CoreZarnKit/upload/UploadCredentialBroker.h"

#include <QRegularExpression>

namespace czk {

namespace {

// Holds the function object in this coroutine's frame until the fetch ends; a lambda coroutine
// reads its captures from that object, so it must outlive every suspension.
template<typename T>
QCoro::Task<T> runFetch(std::function<QCoro::Task<T>()> fetch)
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
    // The offset is mandatory because Qt would read a text without one as local time.
    static const QRegularExpression internetDate(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    const auto match = internetDate.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, match.capturedLength(1) > 0 ? Qt::ISODateWithMs : Qt::ISODate);
    // The pattern checks digits only: month 13 matches it and is turned away here.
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
    // Age counts from the end of the fetch, in milliseconds; a key exactly 13 days old is fetched
    // again.
    if (auto cached = state->userKeys.find(userId);
        cached != state->userKeys.end() && cached->second.fetchedAt.msecsTo(now) < kUserKeyLifetime * 1000)
        co_return QString(cached->second.key); // a copy, see stsCredentialsIn

    co_return co_await sharedFetch<QString>(state, &State::userKeyRequests, userId, std::move(fetch),
                                            [state, userId](const QString &key) {
                                                state->userKeys[userId] = UserKeyEntry{key, state->clock->now()};
                                            });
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
    // With 300 seconds of margin, at 12:00:00 an expiry of 12:05:00 is too close and 12:05:01 will
    // do.
    const bool usable =
        cached != state->stsCredentials.end() && cached->second.expiresAt > now.addSecs(kCredentialsMargin);
    // Values from the maps are returned as copies: QCoro moves from an lvalue given to co_return.
    if (replacing) {
        // A usable entry that differs from the refused one was fetched by another caller in the
        // meantime, so it is returned without a new fetch. When `replacing` is given, forceRefresh
        // is not looked at.
        if (usable && !sameCredentials(cached->second.credentials, *replacing))
            co_return OSSCredentials(cached->second.credentials);
        if (cached != state->stsCredentials.end() && sameCredentials(cached->second.credentials, *replacing))
            state->stsCredentials.erase(cached);
    } else if (forceRefresh) {
        state->stsCredentials.erase(userId);
    } else if (usable) {
        co_return OSSCredentials(cached->second.credentials);
    }

    co_return co_await sharedFetch<OSSCredentials>(
        state, &State::stsRequests, userId, std::move(fetch), [state, userId](const OSSCredentials &credentials) {
            const auto expiresAt = parseExpiration(credentials.expiration);
            // The clock is read anew because the fetch took time. Credentials with an unreadable
            // or too near expiry still reach the callers but are not cached, so a later call
            // fetches again.
            if (expiresAt && *expiresAt > state->clock->now().addSecs(kCredentialsMargin))
                state->stsCredentials[userId] = CredentialsEntry{credentials, *expiresAt};
        });
}

template<typename T>
QCoro::Task<T> UploadCredentialBroker::sharedFetch(std::shared_ptr<State> state,
                                                   std::map<qint64, FetchRequest<T>> State::*requests, qint64 userId,
                                                   std::function<QCoro::Task<T>()> fetch,
                                                   std::function<void(const T &)> store)
{
    auto &map = (*state).*requests;
    auto request = map.find(userId);
    if (request == map.end()) {
        platform::SharedTask<T> started(runFetch(std::move(fetch)));
        request = map.emplace(userId, FetchRequest<T>{QUuid::createUuid(), std::move(started)}).first;
    }
    // Copied out before waiting: another caller may erase the map entry while this one is
    // suspended.
    const QUuid id = request->second.id;
    const platform::SharedTask<T> task = request->second.task;
    // The maps may have changed while the fetch ran: only the caller whose request is still
    // the recorded one does the bookkeeping.
    auto takeCurrent = [&] {
        // Say A and B share request X: A resumes first and erases X. B then finds nothing, or a
        // newer request Y whose id differs, and leaves it alone.
        auto it = map.find(userId);
        if (it == map.end() || it->second.id != id)
            return false;
        map.erase(it);
        return true;
    };
    try {
        T value = co_await task;
        if (takeCurrent())
            store(value);
        co_return value;
    } catch (...) {
        // A failed request is removed too, or later calls would keep joining it and get the same
        // error.
        takeCurrent();
        throw;
    }
}

} // namespace czk
