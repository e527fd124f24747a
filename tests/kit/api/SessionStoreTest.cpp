/*
 * Tests SessionStore over a storage that counts its calls, then the cookie header texts and the
 * storage kept in a keychain. The store reads its storage once, works on the session in memory and
 * saves only when something changed, which the call counts make visible. Opening a second store
 * over the same bytes plays the part of a restart.
 */
#include "CoreZarnKit/api/SessionStore.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <gtest/gtest.h>

using czk::Session;
using czk::SessionStore;

namespace {

// Storage that counts its calls, over shared bytes so that a second store sees the first's.
struct CountingStorage : czk::SessionStorage {
    // Copies of the struct share these pointers, so the test can watch through its own storage
    // what a copy handed to a store does. The inner optional tells a missing item from an empty
    // one.
    std::shared_ptr<std::optional<QByteArray>> bytes = std::make_shared<std::optional<QByteArray>>();
    std::shared_ptr<int> loads = std::make_shared<int>(0);
    std::shared_ptr<int> saves = std::make_shared<int>(0);
    std::shared_ptr<int> clears = std::make_shared<int>(0);
    std::optional<QByteArray> load() override
    {
        ++*loads;
        return *bytes;
    }
    void save(const QByteArray &b) override
    {
        ++*saves;
        *bytes = b;
    }
    void clear() override
    {
        ++*clears;
        bytes->reset();
    }
};

Session session(std::map<QString, QString> cookies, qint64 user = 7)
{
    return Session{std::move(cookies), user};
}

} // namespace

TEST(SessionStore, RoundTripsThroughItsStorageAndReadsItOnce)
{
    CountingStorage storage;
    // The unique_ptr on the next line takes ownership, so raw must not be deleted here.
    auto *raw = new CountingStorage(storage);
    SessionStore store{std::unique_ptr<czk::SessionStorage>(raw)};
    EXPECT_FALSE(store.session().has_value());
    EXPECT_FALSE(store.session().has_value());
    // Finding nothing is remembered as well: the second session() does not go back to the storage.
    EXPECT_EQ(*storage.loads, 1);

    const Session s = session({{"UID", "1_A1_2"}, {"SEID", "abc"}});
    store.setSession(s);
    SessionStore reopened{std::make_unique<CountingStorage>(storage)};
    EXPECT_EQ(reopened.session(), s);

    // a user id given as a text cannot be read: signed out, the bytes stay
    *storage.bytes = QByteArray(R"({"cookies":{"a":"1"},"userId":"7"})");
    // The bytes were changed behind the stores above, which have read theirs already; only a new
    // store sees the new text.
    SessionStore unreadable{std::make_unique<CountingStorage>(storage)};
    EXPECT_FALSE(unreadable.session().has_value());
    EXPECT_TRUE(storage.bytes->has_value());
}

TEST(SessionStore, MergeAndRemoveWriteOnlyOnChange)
{
    CountingStorage storage;
    SessionStore store{std::make_unique<CountingStorage>(storage)};
    EXPECT_TRUE(store.mergeCookies({{"SEID", "x"}}).isEmpty()) << "nothing is kept before a login";
    EXPECT_EQ(*storage.saves, 0);

    store.setSession(session({{"SEID", "x"}, {"UID", "u"}}));
    EXPECT_EQ(*storage.saves, 1);
    EXPECT_TRUE(store.mergeCookies({{"SEID", "x"}}).isEmpty());
    EXPECT_EQ(*storage.saves, 1);
    // SEID gets another value and KID is new, so both are reported, and one save covers them.
    EXPECT_EQ(store.mergeCookies({{"SEID", "y"}, {"KID", "k"}}).size(), 2);
    EXPECT_EQ(*storage.saves, 2);

    const int loads = *storage.loads;
    EXPECT_TRUE(store.removeCookies({}).isEmpty());
    EXPECT_EQ(*storage.loads, loads);
    EXPECT_TRUE(store.removeCookies({"nope"}).isEmpty());
    EXPECT_EQ(*storage.saves, 2);
    // The answer holds only names that were present, in sorted order and not in the order asked
    // for, so "nope" is missing and KID precedes UID.
    EXPECT_EQ(store.removeCookies({"UID", "KID", "nope"}), QStringList({"KID", "UID"}));
    EXPECT_EQ(*storage.saves, 3);
}

TEST(SessionStore, PersistenceSwitch)
{
    CountingStorage storage;
    const Session s = session({{"SEID", "x"}});
    *storage.bytes = s.toJson();
    SessionStore store{std::make_unique<CountingStorage>(storage)};
    // Called before the first session(), so the store has to read the item before deleting it, or
    // the session checked below would be lost.
    store.setPersistent(false);
    EXPECT_FALSE(storage.bytes->has_value()) << "the item is deleted";
    EXPECT_EQ(store.session(), s) << "and the session lives on in memory";
    store.setSession(session({{"SEID", "y"}}));
    EXPECT_FALSE(storage.bytes->has_value());
    const int saves = *storage.saves;
    store.setPersistent(false);
    // Switching to the state already in force saves nothing.
    EXPECT_EQ(*storage.saves, saves);
    store.setPersistent(true);
    // Switching on writes what memory holds at that moment, the "y" set while persistence was off,
    // not the "x" stored at the start.
    EXPECT_EQ(Session::fromJson(**storage.bytes), session({{"SEID", "y"}}));
    store.setPersistent(false);
    store.clear();
    // A lower bound only: the test leaves open which of the switches and clear() reach the
    // storage.
    EXPECT_GE(*storage.clears, 2);
    EXPECT_FALSE(store.session().has_value());
}

TEST(SessionStore, CookieTexts)
{
    const QString legacy = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const Session s = session({{"b", "2"}, {"a", "1"}, {"SEID", "s"}, {"UID", "u"}, {"zarn_lang", "en"}, {"uid", "l"},
                               {legacy, "v"}, {"Z", "z"}});
    // UID and SEID lead, and the other names follow by character code: digits, then upper case,
    // then lower case. So "Z" comes before "a", and "uid" is a cookie of its own beside "UID".
    EXPECT_EQ(SessionStore::cookieHeader(s), QStringLiteral("UID=u; SEID=s; ") + legacy
                  + QStringLiteral("=v; Z=z; a=1; b=2; uid=l; zarn_lang=en"));
    // Same order, but the cookie with the 32-digit hexadecimal name is left out.
    EXPECT_EQ(SessionStore::downloadCookieHeader(s), QStringLiteral("UID=u; SEID=s; Z=z; a=1; b=2; uid=l; zarn_lang=en"));
    // A session without zarn_lang gets the value zh, whereas the "en" of the session above was
    // kept.
    EXPECT_EQ(SessionStore::cookieHeader(session({})), QStringLiteral("zarn_lang=zh"));

    EXPECT_TRUE(SessionStore::isLegacyDownloadCookieName(legacy));
    // Full-width digits count as hexadecimal too. The length must be exactly 32, so 31 and 33
    // characters fail, as does a "g" in the last place.
    EXPECT_TRUE(SessionStore::isLegacyDownloadCookieName(QString(32, QChar(0xFF21)))); // full-width A
    EXPECT_FALSE(SessionStore::isLegacyDownloadCookieName(legacy.left(31)));
    EXPECT_FALSE(SessionStore::isLegacyDownloadCookieName(legacy + QLatin1Char('0')));
    EXPECT_FALSE(SessionStore::isLegacyDownloadCookieName(legacy.left(31) + QLatin1Char('g')));
}

TEST(KeychainSessionStorage, KeepsTheSessionInItsItem)
{
    auto keychain = std::make_shared<platform::InMemoryKeychain>();
    auto queue = std::make_shared<platform::KeychainQueue>(keychain);
    czk::KeychainSessionStorage storage(queue, QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session"));
    EXPECT_FALSE(storage.load().has_value());
    storage.save("one");
    storage.save("two");
    // Saves go through the queue, so it has to be emptied before the keychain is read directly;
    // the later save wins.
    queue->flush();
    EXPECT_EQ(keychain->read(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("session")), QByteArray("two"));
    storage.clear();
    // Clearing an item that is already gone must pass without an error.
    storage.clear();
    EXPECT_FALSE(storage.load().has_value());
}
