#include "tests/kit/api/APIErrorPrinter.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/upload/UploadCredentialBroker.h"
#include "CoreZarnKit/upload/UploadInitRequestGate.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using czk::OSSCredentials;
using czk::UploadCredentialBroker;

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

template<typename T>
std::vector<T> awaitAll(std::vector<QCoro::Task<T>> &tasks)
{
    auto all = [](std::vector<QCoro::Task<T>> &list) -> QCoro::Task<std::vector<T>> {
        std::vector<T> results;
        for (auto &task : list)
            results.push_back(co_await task);
        co_return results;
    };
    return platform::runSync(all(tasks), std::chrono::seconds(5));
}

template<typename T>
T await(QCoro::Task<T> task)
{
    return platform::runSync(std::move(task), std::chrono::seconds(5));
}

class BrokerTest : public ::testing::Test {
protected:
    void SetUp() override { m_clock->setAutoAdvance(true); }

    // A fetch that takes a (virtual) second and answers the next numbered key.
    UploadCredentialBroker::UserKeyFetch keyFetch(const QString &prefix = QStringLiteral("key"))
    {
        return [this, prefix]() -> QCoro::Task<QString> {
            const int n = ++m_keyFetches;
            co_await m_clock->sleep(1);
            co_return prefix + QString::number(n);
        };
    }
    // Credentials numbered by fetch, expiring `lifetime` seconds after the fetch ends.
    UploadCredentialBroker::CredentialsFetch credentialsFetch(qint64 lifetime = 3600, bool fraction = false)
    {
        return [this, lifetime, fraction]() -> QCoro::Task<OSSCredentials> {
            const int n = ++m_credentialFetches;
            co_await m_clock->sleep(1);
            co_return credentials(n, m_clock->now().addSecs(lifetime), fraction);
        };
    }
    static OSSCredentials credentials(int n, const QDateTime &expires, bool fraction = false)
    {
        OSSCredentials c;
        c.accessKeyId = QStringLiteral("STS.id%1").arg(n);
        c.accessKeySecret = QStringLiteral("secret%1").arg(n);
        c.securityToken = QStringLiteral("token%1").arg(n);
        c.expiration = expires.toString(fraction ? Qt::ISODateWithMs : Qt::ISODate);
        return c;
    }
    QString key(qint64 user = 1) { return await(m_broker.userKey(user, keyFetch())); }
    OSSCredentials sts(bool force = false, std::optional<OSSCredentials> replacing = {}, qint64 lifetime = 3600,
                       qint64 user = 1)
    {
        return await(m_broker.stsCredentials(user, force, std::move(replacing), credentialsFetch(lifetime)));
    }

    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>(kStart);
    UploadCredentialBroker m_broker{m_clock};
    int m_keyFetches = 0;
    int m_credentialFetches = 0;
};

} // namespace

TEST_F(BrokerTest, ConcurrentKeyCallsShareOneFetch)
{
    std::vector<QCoro::Task<QString>> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(m_broker.userKey(7, keyFetch()));
    EXPECT_EQ(awaitAll(calls), std::vector<QString>(10, QStringLiteral("key1")));
    EXPECT_EQ(m_keyFetches, 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(key(7), QStringLiteral("key1")) << "cached";
    EXPECT_EQ(m_keyFetches, 1);
}

TEST_F(BrokerTest, KeysAreUsedForThirteenDays)
{
    EXPECT_EQ(key(), QStringLiteral("key1"));
    // The key was stored when its fetch ended; from there 13 days less a second still use it.
    m_clock->advance(1'123'199);
    EXPECT_EQ(key(), QStringLiteral("key1"));
    m_clock->advance(1);
    EXPECT_EQ(key(), QStringLiteral("key2"));
    EXPECT_EQ(m_keyFetches, 2);
}

TEST_F(BrokerTest, FailedFetchFailsEveryWaiterAndCachesNothing)
{
    auto failing = [this]() -> QCoro::Task<QString> {
        ++m_keyFetches;
        co_await m_clock->sleep(1);
        throw czk::APIError::http(502);
    };
    std::vector<QCoro::Task<QString>> calls;
    calls.push_back(m_broker.userKey(1, failing));
    calls.push_back(m_broker.userKey(1, keyFetch()));
    for (auto &call : calls)
        EXPECT_THROW(await(std::move(call)), czk::APIError);
    EXPECT_EQ(m_keyFetches, 1);
    EXPECT_EQ(key(), QStringLiteral("key2")) << "the next call fetches again";
}

TEST_F(BrokerTest, UsersNeverMix)
{
    std::vector<QCoro::Task<QString>> calls;
    calls.push_back(m_broker.userKey(1, keyFetch(QStringLiteral("a"))));
    calls.push_back(m_broker.userKey(2, keyFetch(QStringLiteral("b"))));
    EXPECT_EQ(awaitAll(calls), (std::vector<QString>{QStringLiteral("a1"), QStringLiteral("b2")}));
    EXPECT_EQ(await(m_broker.userKey(2, keyFetch())), QStringLiteral("b2"));

    const auto first = sts(false, {}, 3600, 1);
    const auto second = sts(false, {}, 3600, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(sts(false, {}, 3600, 1), first);
}

TEST_F(BrokerTest, CredentialsAreUsedUntilFiveMinutesBeforeTheyExpire)
{
    // Expiring 301 s after they were stored: still used.
    const auto first = sts(false, {}, 301);
    EXPECT_EQ(sts(), first);
    EXPECT_EQ(m_credentialFetches, 1);
    // Exactly 300 s left: fetched again; credentials that expire within 300 s are not cached.
    m_clock->advance(1);
    const auto second = sts(false, {}, 300);
    EXPECT_NE(second, first);
    EXPECT_NE(sts(), second);
    EXPECT_EQ(m_credentialFetches, 3);
}

TEST_F(BrokerTest, ForcedAndReplacingRefreshes)
{
    const auto first = sts();
    EXPECT_NE(sts(true), first) << "forceRefresh fetches although the cache is valid";
    const auto current = sts();
    EXPECT_EQ(m_credentialFetches, 2);

    // The rejected credentials are the cached ones: removed and fetched anew.
    const auto replaced = sts(false, current);
    EXPECT_NE(replaced, current);
    EXPECT_EQ(m_credentialFetches, 3);
    // A second caller rejected the same credentials: it gets the replacement without a fetch.
    EXPECT_EQ(sts(false, current), replaced);
    EXPECT_EQ(m_credentialFetches, 3);

    // Callers that refuse the same credentials at once share one fetch.
    std::vector<QCoro::Task<OSSCredentials>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(m_broker.stsCredentials(1, false, replaced, credentialsFetch()));
    const auto results = awaitAll(calls);
    EXPECT_EQ(m_credentialFetches, 4);
    EXPECT_EQ(results[0], results[2]);
}

TEST_F(BrokerTest, ExpirationForms)
{
    EXPECT_EQ(UploadCredentialBroker::parseExpiration(QStringLiteral("2023-11-14T22:13:20Z")), kStart);
    EXPECT_EQ(UploadCredentialBroker::parseExpiration(QStringLiteral("2023-11-15T06:13:20+08:00")), kStart);
    EXPECT_EQ(UploadCredentialBroker::parseExpiration(QStringLiteral("2023-11-14T22:13:20.250Z")), kStart.addMSecs(250));
    for (const char *text : {"2023-11-14T22:13:20", "2023-11-14 22:13:20Z", "2023-11-14T22:13Z", "1700000000", "",
                             "2023-11-14T22:13:20+0800", "2023-13-14T22:13:20Z"})
        EXPECT_EQ(UploadCredentialBroker::parseExpiration(QString::fromLatin1(text)), std::nullopt) << text;

    // Fractional seconds are cached; an unreadable expiry is handed out but not cached.
    auto withFraction = [&]() -> QCoro::Task<OSSCredentials> {
        ++m_credentialFetches;
        co_return credentials(m_credentialFetches, m_clock->now().addSecs(3600), true);
    };
    const auto fractional = await(m_broker.stsCredentials(3, false, {}, withFraction));
    EXPECT_EQ(await(m_broker.stsCredentials(3, false, {}, withFraction)), fractional);
    auto unreadable = [&]() -> QCoro::Task<OSSCredentials> {
        ++m_credentialFetches;
        auto c = credentials(m_credentialFetches, m_clock->now());
        c.expiration = QStringLiteral("next week");
        co_return c;
    };
    const auto once = await(m_broker.stsCredentials(4, false, {}, unreadable));
    EXPECT_NE(await(m_broker.stsCredentials(4, false, {}, unreadable)), once);
}

namespace {

QCoro::Task<void> holdGate(czk::UploadInitRequestGate &gate, std::vector<int> &order, int id,
                           std::shared_ptr<platform::ManualClock> clock)
{
    co_await gate.acquire();
    order.push_back(id);
    co_await clock->sleep(1);
    order.push_back(-id);
    gate.release();
}

} // namespace

TEST(UploadInitRequestGate, AdmitsInArrivalOrderOneAtATime)
{
    auto clock = std::make_shared<platform::ManualClock>(kStart);
    clock->setAutoAdvance(true);
    czk::UploadInitRequestGate gate;
    std::vector<int> order;
    std::vector<QCoro::Task<void>> holders;
    for (int id = 1; id <= 4; ++id)
        holders.push_back(holdGate(gate, order, id, clock));
    EXPECT_EQ(gate.waitingCount(), 3);
    for (auto &h : holders)
        platform::runSync(std::move(h), std::chrono::seconds(5));
    EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 3, -3, 4, -4}));
    EXPECT_FALSE(gate.isOccupied()) << "the last release with nobody waiting frees the gate";
}

TEST(UploadInitRequestGate, NewcomerDuringAHandOffWaitsBehindTheWaiter)
{
    czk::UploadInitRequestGate gate;
    std::vector<int> order;
    auto take = [&](int id) -> QCoro::Task<void> {
        co_await gate.acquire();
        order.push_back(id);
    };
    auto first = take(1);
    auto second = take(2);
    gate.release(); // 1 hands over to 2, whose resumption is queued
    EXPECT_TRUE(gate.isOccupied());
    auto third = take(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    gate.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    gate.release();
    EXPECT_FALSE(gate.isOccupied());
    platform::runSync(std::move(third));
}
