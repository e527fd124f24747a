#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/log/Logger.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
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

    std::unique_ptr<Keychain> m_keychain;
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
