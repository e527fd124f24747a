/*
 * Checks how the autoLoginEnabled setting decides whether a session is kept in the keychain.
 * SessionPersistence::bind() ties a store to the defaults, and later changes of the setting act on
 * the bound store by themselves. The keychain and the defaults are filled before bind(), because
 * what it finds at that moment is part of the behaviour under test.
 */
#include "CoreZarnKit/api/SessionPersistence.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::SessionPersistence;

namespace {

// Members are built in the order they are declared, and that order matters: defaults needs dir,
// queue needs keychain, and store needs queue.
struct PersistenceFixture {
    QTemporaryDir dir;
    platform::UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<platform::InMemoryKeychain> keychain = std::make_shared<platform::InMemoryKeychain>();
    std::shared_ptr<platform::KeychainQueue> queue = std::make_shared<platform::KeychainQueue>(keychain);
    std::shared_ptr<czk::SessionStore> store = std::make_shared<czk::SessionStore>(
        std::make_unique<czk::KeychainSessionStorage>(queue, QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session")));
    bool itemExists()
    {
        // Writes and deletions pass through the queue, so a read before the flush could still see
        // the state before them.
        queue->flush();
        return keychain->read(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session")).has_value();
    }
};

const czk::Session kSession{{{"SEID", "s"}}, 9};

} // namespace

TEST(SessionPersistence, OffAtStartForgetsTheStoredSession)
{
    PersistenceFixture s;
    s.keychain->write(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session"), kSession.toJson());
    s.defaults.set(QStringLiteral("autoLoginEnabled"), false);
    SessionPersistence::bind(s.store, s.defaults);
    EXPECT_FALSE(s.itemExists());
    // Off at bind time leaves nothing in memory either, whereas switching off later, as at the end
    // of this test, deletes the item and keeps the session in memory.
    EXPECT_FALSE(s.store->session().has_value());
    s.store->setSession(kSession);
    EXPECT_FALSE(s.itemExists()) << "the session lives for this process only";

    // switched on later: the session in memory is written
    s.defaults.set(QStringLiteral("autoLoginEnabled"), true);
    EXPECT_TRUE(s.itemExists());
    s.defaults.set(QStringLiteral("autoLoginEnabled"), false);
    EXPECT_FALSE(s.itemExists());
    EXPECT_EQ(s.store->session(), kSession);
}

TEST(SessionPersistence, AbsentOrNonBooleanMeansOn)
{
    PersistenceFixture s;
    s.keychain->write(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session"), kSession.toJson());
    // A text is not a boolean, so "no" is not taken as off and the default of on applies.
    s.defaults.set(QStringLiteral("autoLoginEnabled"), QStringLiteral("no"));
    EXPECT_TRUE(SessionPersistence::autoLoginEnabled(s.defaults));
    SessionPersistence::bind(s.store, s.defaults);
    EXPECT_EQ(s.store->session(), kSession);
    EXPECT_TRUE(s.itemExists());
}
