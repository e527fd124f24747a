// The remembered login in its keychain item.
#include "CoreZarnKit/auth/SavedLoginStore.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using czk::SavedLoginCredential;
using czk::SavedLoginStore;

namespace {

// A keychain where no Secret Service runs: nothing can be stored or read.
class UnavailableKeychain final : public platform::Keychain {
public:
    std::optional<QByteArray> read(const QString &, const QString &) override { return std::nullopt; }
    bool write(const QString &, const QString &, const QByteArray &) override
    {
        ++writes;
        return false;
    }
    bool remove(const QString &, const QString &) override { return false; }
    int writes = 0;
};

const SavedLoginCredential kWithUser{QStringLiteral("demo"), QStringLiteral("pä ss"), true, 305419896};
const SavedLoginCredential kWithoutUser{QStringLiteral("demo"), QStringLiteral("p"), false, std::nullopt};

} // namespace

TEST(SavedLoginStoreTest, KeepsOneCredentialInTheKeychainItem)
{
    auto keychain = std::make_shared<platform::InMemoryKeychain>();
    auto queue = std::make_shared<platform::KeychainQueue>(keychain);
    auto store = SavedLoginStore::inKeychain(queue);
    EXPECT_FALSE(store->load());
    store->clear(); // nothing stored: harmless

    store->save(kWithUser);
    EXPECT_EQ(store->load(), kWithUser);
    queue->flush();
    const auto item = keychain->read(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("savedLogin"));
    ASSERT_TRUE(item);
    EXPECT_EQ(nlohmann::json::parse(item->toStdString()),
              nlohmann::json::parse(R"({"account":"demo","password":"pä ss","autoLogin":true,"userId":305419896})"));

    store->save(kWithoutUser);
    queue->flush();
    EXPECT_FALSE(keychain->read(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("savedLogin"))->contains("userId"))
        << "an absent user id is left out, not written as null";
    EXPECT_EQ(store->load(), kWithoutUser);
    store->clear();
    EXPECT_FALSE(store->load());
    queue->flush();
    EXPECT_FALSE(keychain->read(QStringLiteral("com.zarn.quorvel.mac"), QStringLiteral("savedLogin")));
}

TEST(SavedLoginStoreTest, WithoutASecretServiceNothingIsRemembered)
{
    auto keychain = std::make_shared<UnavailableKeychain>();
    auto queue = std::make_shared<platform::KeychainQueue>(keychain);
    auto store = SavedLoginStore::inKeychain(queue);
    store->save(kWithUser);
    queue->flush();
    EXPECT_EQ(keychain->writes, 1);
    EXPECT_FALSE(store->load());
}

TEST(SavedLoginStoreTest, ReadsWhatTheRecordRulesAllow)
{
    struct Case {
        const char *stored;
        std::optional<SavedLoginCredential> expected;
    };
    const Case cases[] = {
        {R"({"account":"a","password":"p"})", SavedLoginCredential{"a", "p", false, std::nullopt}},
        {R"({"account":"a","password":"p","autoLogin":null,"userId":null,"other":1})",
         SavedLoginCredential{"a", "p", false, std::nullopt}},
        {R"({"account":"a","password":"p","autoLogin":true,"userId":7})", SavedLoginCredential{"a", "p", true, 7}},
        {R"({"account":"a","password":"p","userId":"7"})", std::nullopt},
        {R"({"account":"a","password":"p","autoLogin":1})", std::nullopt},
        {R"({"account":"a"})", std::nullopt},
        {R"({"account":"a","password":5})", std::nullopt},
        {R"(["a","p"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &c : cases) {
        auto storage = std::make_unique<czk::InMemorySessionStorage>();
        auto *raw = storage.get();
        raw->save(QByteArray(c.stored));
        SavedLoginStore store(std::move(storage));
        EXPECT_EQ(store.load(), c.expected) << c.stored;
        EXPECT_EQ(raw->load(), QByteArray(c.stored)) << "unreadable bytes stay until replaced";
    }
}

TEST(SavedLoginStoreTest, BelongsToItsUserOrToAnyone)
{
    EXPECT_TRUE(kWithUser.belongs(305419896));
    EXPECT_FALSE(kWithUser.belongs(1));
    EXPECT_TRUE(kWithoutUser.belongs(1));
    EXPECT_NE(kWithoutUser, (SavedLoginCredential{"demo", "p", false, 0}));
}
