#include "platform/async/RunSync.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/log/Logger.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <memory>
#include <vector>

using platform::Keychain;

namespace {

struct KeychainKind {
    const char *name;
    std::function<std::unique_ptr<Keychain>()> make;
    bool needsSecretService;
};

void PrintTo(const KeychainKind &kind, std::ostream *out)
{
    *out << kind.name;
}

// The same contract for every implementation. The Secret Service cases run only where one is
// reachable (see DESIGN.md: dbus-run-session with an unlocked gnome-keyring-daemon).
class KeychainContract : public ::testing::TestWithParam<KeychainKind> {
protected:
    void SetUp() override
    {
        if (GetParam().needsSecretService && !platform::SecretServiceKeychain::isAvailable())
            GTEST_SKIP() << "no Secret Service on the session bus";
        m_keychain = GetParam().make();
        const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_service = QStringLiteral("com.zarn.quorvel.test.") + run;
        m_otherService = m_service + QStringLiteral(".other");
    }
    void TearDown() override
    {
        if (!m_keychain)
            return;
        for (const auto &service : {m_service, m_otherService}) {
            for (const auto &account : {m_account, m_otherAccount})
                m_keychain->remove(service, account);
        }
    }

    std::shared_ptr<Keychain> m_keychain;
    QString m_service;
    QString m_otherService;
    const QString m_account = QStringLiteral("13800138000");
    const QString m_otherAccount = QStringLiteral("用户 two");
};

} // namespace

TEST_P(KeychainContract, StoresReplacesAndRemovesBinarySecrets)
{
    Keychain &keychain = *m_keychain;
    EXPECT_EQ(keychain.read(m_service, m_account), std::nullopt);
    EXPECT_TRUE(keychain.remove(m_service, m_account)) << "removing a missing item succeeds";

    const QByteArray secret("tok\0en\xff\x01", 8);
    ASSERT_TRUE(keychain.write(m_service, m_account, secret));
    EXPECT_EQ(keychain.read(m_service, m_account), secret);

    const QByteArray replacement("second value");
    ASSERT_TRUE(keychain.write(m_service, m_account, replacement));
    EXPECT_EQ(keychain.read(m_service, m_account), replacement);

    ASSERT_TRUE(keychain.write(m_service, m_account, QByteArray()));
    EXPECT_EQ(keychain.read(m_service, m_account), QByteArray()) << "an empty secret is still an item";

    EXPECT_TRUE(keychain.remove(m_service, m_account));
    EXPECT_EQ(keychain.read(m_service, m_account), std::nullopt);
}

TEST_P(KeychainContract, ServiceAndAccountTogetherNameAnItem)
{
    Keychain &keychain = *m_keychain;
    ASSERT_TRUE(keychain.write(m_service, m_account, "a"));
    ASSERT_TRUE(keychain.write(m_service, m_otherAccount, "b"));
    ASSERT_TRUE(keychain.write(m_otherService, m_account, "c"));
    EXPECT_EQ(keychain.read(m_service, m_account), QByteArray("a"));
    EXPECT_EQ(keychain.read(m_service, m_otherAccount), QByteArray("b"));
    EXPECT_EQ(keychain.read(m_otherService, m_account), QByteArray("c"));
    EXPECT_EQ(keychain.read(m_otherService, m_otherAccount), std::nullopt);

    ASSERT_TRUE(keychain.remove(m_service, m_account));
    EXPECT_EQ(keychain.read(m_service, m_account), std::nullopt);
    EXPECT_EQ(keychain.read(m_service, m_otherAccount), QByteArray("b"));
    EXPECT_EQ(keychain.read(m_otherService, m_account), QByteArray("c"));
}

// The program's calls go through the queue: they run on its worker in the order asked and
// answer on the asking thread, and a call the keyring holds (waiting for the user) holds
// neither the asking thread nor its loop.
TEST_P(KeychainContract, TheQueueRunsCallsInOrderOffTheAskingThread)
{
    platform::KeychainQueue queue(m_keychain);
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    QThread *callThread = nullptr;
    queue.setBeforeEachCallForTesting([&] {
        std::unique_lock lock(mutex);
        callThread = QThread::currentThread();
        changed.wait(lock, [&] { return open; });
    });

    // Queued and let go: a later read of the same queue still sees the write.
    queue.write(m_service, m_account, "first");
    queue.write(m_service, m_account, "second");
    auto read = queue.read(m_service, m_account);
    bool timerFired = false;
    QTimer::singleShot(5, [&] { timerFired = true; });
    for (int i = 0; i < 200 && !timerFired; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    EXPECT_TRUE(timerFired) << "the loop turns while the keychain is held";
    EXPECT_FALSE(read.isReady());
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    EXPECT_EQ(platform::runSync(std::move(read)), QByteArray("second"));
    EXPECT_NE(callThread, QThread::currentThread());
    EXPECT_TRUE(platform::runSync(queue.remove(m_service, m_account)));
    EXPECT_EQ(platform::runSync(queue.read(m_service, m_account)), std::nullopt);

    // Start-up reads ahead; each answer is given once, and a later write voids it.
    ASSERT_TRUE(platform::runSync(queue.write(m_service, m_otherAccount, "saved")));
    platform::runSync(queue.prefetch({{m_service, m_account}, {m_service, m_otherAccount}}));
    EXPECT_EQ(queue.takePrefetched(m_service, m_otherAccount), std::optional<std::optional<QByteArray>>(QByteArray("saved")));
    EXPECT_EQ(queue.takePrefetched(m_service, m_otherAccount), std::nullopt) << "given once";
    auto newer = queue.write(m_service, m_account, "newer");
    EXPECT_EQ(queue.takePrefetched(m_service, m_account), std::nullopt) << "a queued write voids the answer";
    // Awaited to its end: its answer resumes it on this thread's loop, which must still turn.
    EXPECT_TRUE(platform::runSync(std::move(newer)));
}

INSTANTIATE_TEST_SUITE_P(
    Keychain, KeychainContract,
    ::testing::Values(
        KeychainKind{"InMemory", [] { return std::unique_ptr<Keychain>(new platform::InMemoryKeychain); }, false},
        KeychainKind{"SecretService", [] { return std::unique_ptr<Keychain>(new platform::SecretServiceKeychain); }, true}),
    [](const ::testing::TestParamInfo<KeychainKind> &info) { return std::string(info.param.name); });

// Without a session bus nothing is remembered, every call fails at once, and the log says why
// without the secret.
TEST(KeychainWithoutSessionBus, FailsCleanlyAndLogsTheReasonNotTheSecret)
{
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    struct Restore {
        QByteArray address, runtime;
        ~Restore()
        {
            if (!address.isEmpty())
                qputenv("DBUS_SESSION_BUS_ADDRESS", address);
            if (!runtime.isEmpty())
                qputenv("XDG_RUNTIME_DIR", runtime);
        }
    } restore{savedAddress, savedRuntime};

    platform::LogCapture log;
    platform::SecretServiceKeychain keychain;
    EXPECT_FALSE(platform::SecretServiceKeychain::isAvailable());
    EXPECT_FALSE(keychain.write(QStringLiteral("svc"), QStringLiteral("acct"), "hunter2-secret"));
    EXPECT_EQ(keychain.read(QStringLiteral("svc"), QStringLiteral("acct")), std::nullopt);
    EXPECT_FALSE(keychain.remove(QStringLiteral("svc"), QStringLiteral("acct")));
    EXPECT_EQ(log.messages(QStringLiteral("keychain")).size(), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("no session bus")));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}
