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

// glib's headers use "signals" as a field name, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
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

namespace {

// Watches the session bus as a monitor and counts the calls of one method of the keyring's
// (CreateCollection, Unlock). count() sends a marker (a GetId call to the bus daemon) and answers
// once the marker's copy came, so every call made before it has been counted.
class KeyringCalls {
public:
    explicit KeyringCalls(std::string member)
        : m_member(std::move(member))
    {
        GError *error = nullptr;
        gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address) {
            m_monitor = g_dbus_connection_new_for_address_sync(
                address,
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                     | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            g_free(address);
        }
        if (!m_monitor) {
            m_problem = error ? error->message : "no session bus";
            g_clear_error(&error);
            return;
        }
        g_dbus_connection_add_filter(m_monitor, &KeyringCalls::filter, this, nullptr);
        const std::string rule = "type='method_call',member='" + m_member + "'";
        const gchar *rules[] = {rule.c_str(), "type='method_call',member='GetId'", nullptr};
        GVariant *reply = g_dbus_connection_call_sync(m_monitor, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                                                      g_variant_new("(^asu)", rules, 0u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!reply) {
            m_problem = error ? error->message : "BecomeMonitor failed";
            g_clear_error(&error);
            return;
        }
        g_variant_unref(reply);
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    }
    ~KeyringCalls()
    {
        if (m_monitor) {
            g_dbus_connection_close_sync(m_monitor, nullptr, nullptr);
            g_object_unref(m_monitor);
        }
        if (m_bus)
            g_object_unref(m_bus);
    }
    const std::string &problem() const { return m_problem; }

    int count()
    {
        const int marker = ++m_markersSent;
        GVariant *reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
        std::unique_lock lock(m_mutex);
        // The marker's copy is the state waited for; the limit only turns a lost copy into a
        // failure instead of a hang.
        if (!m_seen.wait_for(lock, std::chrono::seconds(60), [&] { return m_markersSeen >= marker; }))
            return -1;
        return m_requests;
    }

private:
    // Runs on GDBus's worker thread. A monitor must never answer, so the calls it sees are
    // taken here and not handed on; replies (to BecomeMonitor) go their way.
    static GDBusMessage *filter(GDBusConnection *, GDBusMessage *message, gboolean incoming, gpointer data)
    {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        auto *self = static_cast<KeyringCalls *>(data);
        const char *member = g_dbus_message_get_member(message);
        {
            std::lock_guard lock(self->m_mutex);
            if (member && member == self->m_member)
                ++self->m_requests;
            else if (member && std::string_view(member) == "GetId")
                ++self->m_markersSeen;
        }
        self->m_seen.notify_all();
        g_object_unref(message);
        return nullptr;
    }

    std::string m_member;
    GDBusConnection *m_monitor = nullptr;
    GDBusConnection *m_bus = nullptr;
    std::string m_problem;
    std::mutex m_mutex;
    std::condition_variable m_seen;
    int m_requests = 0;
    int m_markersSeen = 0;
    int m_markersSent = 0;
};

} // namespace

// A keyring with no default collection asks the user to make one at a write. Turned down once,
// it is not asked again at every later save (the session's cookies are saved often): the
// writes fail at once, and nothing is stored. Runs on its own bus (ctest
// keychain_without_a_collection), whose keyring daemon starts from an empty folder with no
// display to ask on, so the offer of a new collection is turned down at once.
TEST(KeychainWithoutACollection, TheOfferOfANewCollectionIsMadeOnceARun)
{
    if (!qEnvironmentVariableIsSet("QUORVEL_KEYCHAIN_EMPTY_KEYRING"))
        GTEST_SKIP() << "runs on its own bus: ctest keychain_without_a_collection";
    KeyringCalls requests("CreateCollection");
    ASSERT_EQ(requests.problem(), "");
    platform::SecretServiceKeychain keychain;
    const QString service = QStringLiteral("com.zarn.quorvel.test.nocollection");
    EXPECT_FALSE(keychain.write(service, QStringLiteral("cookies"), "first"));
    EXPECT_EQ(requests.count(), 1);
    EXPECT_FALSE(keychain.write(service, QStringLiteral("cookies"), "second"));
    EXPECT_FALSE(keychain.write(service, QStringLiteral("code"), "third"));
    EXPECT_EQ(requests.count(), 1) << "the keyring asked again";
    EXPECT_EQ(keychain.read(service, QStringLiteral("cookies")), std::nullopt);
}

// A keyring whose default collection is locked asks the user to unlock it at a write. Turned down
// once, it is not asked again at every later save: the writes fail at once.
// Runs on its own bus (ctest keychain_locked), whose keyring daemon made its login collection
// with a password; the test locks it, and with no display to ask on the unlock is turned down.
TEST(KeychainWithALockedCollection, TheUnlockIsAskedOnceARun)
{
    if (!qEnvironmentVariableIsSet("QUORVEL_KEYCHAIN_LOCKED_KEYRING"))
        GTEST_SKIP() << "runs on its own bus: ctest keychain_locked";
    KeyringCalls unlocks("Unlock");
    ASSERT_EQ(unlocks.problem(), "");
    const QString service = QStringLiteral("com.zarn.quorvel.test.locked");
    platform::SecretServiceKeychain keychain;
    SecretService *secrets = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
    ASSERT_TRUE(secrets);
    GList *collections = secret_service_get_collections(secrets);
    ASSERT_TRUE(secret_service_lock_sync(secrets, collections, nullptr, nullptr, nullptr));
    const int before = unlocks.count();
    EXPECT_FALSE(keychain.write(service, QStringLiteral("cookies"), "first"));
    EXPECT_EQ(unlocks.count(), before + 1);
    EXPECT_FALSE(keychain.write(service, QStringLiteral("cookies"), "second"));
    EXPECT_FALSE(keychain.write(service, QStringLiteral("code"), "third"));
    EXPECT_EQ(unlocks.count(), before + 1) << "the keyring asked again";

    g_list_free_full(collections, g_object_unref);
    g_object_unref(secrets);
}
