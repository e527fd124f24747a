/*
 * Takes a session through its life against a scripted service: login, renewal, the check at
 * launch, expiry, account switch, takeover and logout. A login saves the session, points the
 * caches and transfer stores at the user, starts the renewal timer and the push connection, and
 * releases waiting files. A logout undoes the user's state at once but clears the session itself
 * in a later turn, so several tests look both before and after settle(). Periods are measured on a
 * clock moved by advance(), while answers of the service are awaited with waitUntil().
 */
#include "tests/app/AppEnvironmentFixture.h"
#include "platform/async/RunSync.h"

#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/push/PushConnection.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/ui/Destinations.h"

#include <QDir>
#include <QFile>

namespace quorvel::test {
namespace {

const QString kPassport = QStringLiteral("passportapi.zarn.example");
// One above the demo user's 305419896, so the two accounts differ in the last digit alone.
constexpr qint64 kOtherUserId = 305419897;

// A keychain whose saved login cannot be deleted.
class StubbornKeychain : public platform::InMemoryKeychain {
public:
    bool remove(const QString &service, const QString &account) override
    {
        // Refuses this one account without touching the stored item; other removals go through, so
        // a logout can still delete the session.
        if (account == AppEnvironment::kSavedLoginAccount)
            return false;
        return InMemoryKeychain::remove(service, account);
    }
};

using SessionTest = AppEnvironmentTest;

TEST_F(SessionTest, LoginCompletionAdoptsTheSessionInOrder)
{
    m_defaults->set(QStringLiteral("appLanguage"), QStringLiteral("zh-Hant"));
    makeEnvironment();
    QFile handedOver(m_folder.filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(handedOver.open(QIODevice::WriteOnly));
    handedOver.write("12345");
    handedOver.close();
    env().enqueueExternalUploads({QUrl::fromLocalFile(handedOver.fileName()), QUrl(QStringLiteral("https://x.example/a"))});
    EXPECT_EQ(env().sessionServices().pendingExternalUploads().size(), 1) << "signed out, the file waits; web addresses are dropped";

    int sessionSignals = 0;
    QObject::connect(&env(), &AppEnvironment::sessionChanged, [&] { ++sessionSignals; });
    auto cookies = service().signIn();
    // The login answer says English while the settings say zh-Hant, whose cookie value is big5;
    // the two must differ to show which one wins.
    cookies[QStringLiteral("zarn_lang")] = QStringLiteral("en");
    env().completeLogin(cookies, kDemoUserId);

    // From here to the push connection nothing is awaited: completeLogin() has done all of it by
    // the time it returns. The profile, the queued file and the renewal arrive later and are
    // waited for.
    ASSERT_TRUE(env().session());
    EXPECT_EQ(sessionSignals, 1);
    EXPECT_EQ(env().session()->cookies.at(QStringLiteral("zarn_lang")), QStringLiteral("big5"))
        << "the interface language wins over the login answer's";
    // The stored copy must equal the session in memory, including the replaced language cookie;
    // otherwise the next start would restore the old language.
    EXPECT_EQ(keychainSession(), env().session());
    EXPECT_EQ(env().filesServices().listCache.filePath(),
              QDir(env().sessionServices().stateRoot()).filePath(QStringLiteral("FileListCache/"))
                  + czk::FileListCache::fileName(kDemoUserId));
    EXPECT_TRUE(env().downloadEngine().storeDirectory().endsWith(QStringLiteral("/Transfers/305419896")));
    EXPECT_TRUE(env().uploadEngine().storeDirectory().endsWith(QStringLiteral("/Transfers/305419896")));
    EXPECT_TRUE(env().sessionServices().launchResumer().hasHandledLaunch);
    EXPECT_TRUE(env().sessionServices().isRenewalScheduled());
    ASSERT_NE(env().sessionServices().pushConnection(), nullptr);
    EXPECT_TRUE(env().sessionServices().pushConnection()->isRunning());
    EXPECT_TRUE(waitUntil([&] { return env().screenServices().account.userInfo().has_value(); }));
    EXPECT_EQ(env().screenServices().account.userInfo()->userId, kDemoUserId);
    EXPECT_TRUE(waitUntil([&] { return env().uploadEngine().tasks().size() == 1; }))
        << "the waiting file is queued after the login";
    EXPECT_EQ(env().uploadEngine().tasks()[0].targetDirectoryId, QStringLiteral("0"));
    // The five bytes of "12345".
    EXPECT_EQ(env().uploadEngine().tasks()[0].totalBytes, 5);
    EXPECT_TRUE(env().sessionServices().pendingExternalUploads().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/login/renewal")).size() == 1; }))
        << "the session is renewed at once";
}

TEST_F(SessionTest, TheSessionIsRenewedEverySixHoursUntilLogout)
{
    makeEnvironment();
    logIn();
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/login/renewal")).size() == 1; }));
    // Six hours are 21600 s, so this stops one second short of the next renewal.
    advance(21'599);
    EXPECT_EQ(requestsTo(QStringLiteral("/login/renewal")).size(), 1u);
    advance(1);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/login/renewal")).size() == 2; }));
    // A repeated start renews at once, which is the third request, and begins a new period.
    env().sessionServices().start();
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/login/renewal")).size() == 3; }));
    advance(21'600);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/login/renewal")).size() == 4; }))
        << "a repeated start replaces the timer: one renewal per period";
    // Had the earlier timer survived, a fifth request would turn up in these turns.
    settle();
    EXPECT_EQ(requestsTo(QStringLiteral("/login/renewal")).size(), 4u);

    env().logout(false);
    EXPECT_FALSE(env().sessionServices().isRenewalScheduled());
    EXPECT_EQ(env().sessionServices().pushConnection(), nullptr);
    // Two full periods without a request show that the timer is gone, not merely late.
    advance(21'600 * 2);
    EXPECT_EQ(requestsTo(QStringLiteral("/login/renewal")).size(), 4u);
}

TEST_F(SessionTest, AnExpiredLoginAtStartSignsOutAndOtherFailuresResumeTransfers)
{
    storeSession();
    storeSavedLogin(kDemoUserId);
    // The answer must be scripted before the launch check asks for it. This code counts as an
    // expired login.
    script(QStringLiteral("/app/1.0/os_mac/2.3.1/user/base_info"), R"({"state":false,"code":40101032,"message":"登录超时"})");
    makeEnvironment();
    run(env().validateSessionAtLaunch());
    EXPECT_TRUE(env().hasSession()) << "the session goes in the next turn";
    // Transfers are not resumed for a login that has expired.
    EXPECT_FALSE(env().sessionServices().launchResumer().hasHandledLaunch);
    settle();
    EXPECT_FALSE(env().hasSession());
    EXPECT_FALSE(keychainSession());
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount))
        << "the saved login stays";
    EXPECT_EQ(env().takeSignOutNotice(), QStringLiteral("登录已过期，请重新登录")) << "the login screen says why";
    // The first environment is ended before a session is stored again and a second environment is
    // built on the same keychain and settings.
    m_env.reset();

    storeSession();
    // A 502 says nothing about the login, so the session stays and transfers resume even though no
    // profile was obtained.
    script(QStringLiteral("/app/1.0/os_mac/2.3.1/user/base_info"), "{}", 1, 502);
    makeEnvironment();
    run(env().validateSessionAtLaunch());
    settle();
    EXPECT_TRUE(env().hasSession());
    EXPECT_FALSE(env().screenServices().account.userInfo());
    EXPECT_TRUE(env().sessionServices().launchResumer().hasHandledLaunch);
}

TEST_F(SessionTest, ASessionTheServiceEndsTellsTheLoginScreenWhyOnceAndAUsersLogoutDoesNot)
{
    makeEnvironment();
    logIn();
    int logouts = 0;
    QObject::connect(&env().events(), &AppEvents::userLoggedOut, [&] { ++logouts; });
    env().logout(false);
    settle();
    EXPECT_FALSE(env().takeSignOutNotice()) << "the user's own logout needs no reason";

    logIn();
    Destinations &destinations = env().screenServices().destinations;
    destinations.endExpiredSession();
    destinations.endExpiredSession();
    // One logout by the user above plus one for the two calls here makes 2.
    EXPECT_EQ(logouts, 2) << "two refused calls of one moment end the session once";
    settle();
    EXPECT_FALSE(env().hasSession());
    EXPECT_EQ(env().takeSignOutNotice(), QStringLiteral("登录已过期，请重新登录"));
    // Reading the notice also clears it.
    EXPECT_FALSE(env().takeSignOutNotice()) << "once";
    destinations.endExpiredSession();
    EXPECT_EQ(logouts, 2) << "signed out already";
    EXPECT_FALSE(env().takeSignOutNotice());

    // A reason nobody read goes with the next login.
    logIn();
    destinations.endExpiredSession();
    settle();
    logIn();
    EXPECT_FALSE(env().takeSignOutNotice());
}

TEST_F(SessionTest, AProfileAnswerAfterAnAccountSwitchIsDropped)
{
    storeSession();
    makeEnvironment();
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/app/1.0/os_mac/2.3.1/user/base_info");
    slow.json = R"({"state":true,"data":{"user_id":305419896,"user_name":"old"}})";
    // Long enough for the account switch to happen while the first user's profile is still on its
    // way.
    slow.delay = std::chrono::milliseconds(300);
    service().script(slow);
    bool validated = false;
    // The environment and the flag are parameters, not captures: the lambda object is gone after
    // this statement while its coroutine is still suspended, and captures would go with it.
    auto validation = [](AppEnvironment &env, bool &done) -> QCoro::Task<void> {
        co_await env.validateSessionAtLaunch();
        done = true;
    }(env(), validated);
    // Switching before the first request is out would let the second login consume the slow answer
    // instead.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/user/base_info")).size() == 1; }));
    logIn(kOtherUserId);
    // Once the old validation has ended, its late answer has been dealt with and the checks below
    // mean something.
    ASSERT_TRUE(waitUntil([&] { return validated; }));
    settle();
    EXPECT_EQ(env().session()->userId, kOtherUserId);
    EXPECT_TRUE(waitUntil([&] { return env().screenServices().account.userInfo().has_value(); }));
    EXPECT_EQ(env().screenServices().account.userInfo()->userId, kOtherUserId) << "the first user's late profile is dropped";
}

TEST_F(SessionTest, ALoginRecheckWhileKickedSendsNothing)
{
    makeEnvironment();
    logIn();
    // Has the service end this session in favour of another login, which the next recheck finds
    // out.
    service().testControl("POST", kPassport, QStringLiteral("/__test/session/take_over"), R"({"user_id":305419896})");
    run(env().recheckLogin());
    EXPECT_TRUE(env().sessionKicked());
    EXPECT_FALSE(env().sessionKickedMessage().isEmpty());
    const size_t checks = requestsTo(QStringLiteral("/check/sso")).size();
    EXPECT_EQ(checks, 1u);
    run(env().recheckLogin());
    EXPECT_EQ(requestsTo(QStringLiteral("/check/sso")).size(), checks) << "kicked already: no request";
}

TEST_F(SessionTest, LogoutUndoesTheLoginThenClearsTheSessionInLaterTurns)
{
    storeSavedLogin(kDemoUserId);
    makeEnvironment();
    logIn();
    // The content is marked as cut and "a" waits to be moved; a logout has to clear both, or the
    // next user could paste them.
    env().filesServices().shared.setClipboard(FilesClipboardContent{{}, QStringLiteral("1"), true, 0}, {QStringLiteral("a")});
    QStringList order;
    QObject::connect(&env().events(), &AppEvents::userLoggedOut, [&] {
        // Records whether the clipboard still exists at the moment of the notification, which
        // shows that listeners are told before the user's state is cleared.
        order << (env().filesServices().shared.clipboard() ? QStringLiteral("notified with clipboard") : QStringLiteral("notified"));
    });
    QObject::connect(&env(), &AppEnvironment::sessionChanged, [&] { order << QStringLiteral("session cleared"); });

    env().logout(false);
    EXPECT_EQ(order, QStringList{QStringLiteral("notified with clipboard")});
    EXPECT_FALSE(env().filesServices().shared.clipboard());
    EXPECT_TRUE(env().filesServices().shared.cutPendingIds().isEmpty());
    EXPECT_FALSE(env().filesServices().listCache.filePath());
    EXPECT_TRUE(env().downloadEngine().storeDirectory().endsWith(QStringLiteral("/Transfers/anonymous")));
    // The session and its stored copy outlive the call, unlike the clipboard, list cache and
    // transfer store checked above.
    EXPECT_TRUE(env().hasSession());
    EXPECT_TRUE(keychainSession());
    settle();
    EXPECT_EQ(order, (QStringList{QStringLiteral("notified with clipboard"), QStringLiteral("session cleared")}));
    EXPECT_FALSE(env().hasSession());
    EXPECT_FALSE(keychainSession());
    // logout(false) keeps the saved login; logout(true) below deletes it as well.
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount));

    logIn();
    EXPECT_TRUE(platform::runSync(env().hasSavedLoginForSession()));
    env().logout(true);
    // The deletion finishes after logout() has returned, so the item and the log line are checked
    // once the keychain work is done.
    settleKeychain();
    EXPECT_FALSE(keychainItem(AppEnvironment::kSavedLoginAccount));
    EXPECT_TRUE(m_log.contains(QStringLiteral("退出登录：本机保存的登录信息已删除")));
}

TEST_F(SessionTest, ASavedLoginThatCannotBeDeletedLeavesAnErrorLine)
{
    // The keychain must be replaced before the login is saved and the environment built, so that
    // both use this one.
    m_keychain = std::make_shared<StubbornKeychain>();
    storeSavedLogin();
    makeEnvironment();
    logIn();
    env().logout(true);
    settleKeychain();
    EXPECT_TRUE(m_log.contains(QStringLiteral("退出登录：删除本机保存的登录信息失败，凭据仍存在")));
}

TEST_F(SessionTest, SwitchesOfAutoLoginSavedLoginAndLanguage)
{
    makeEnvironment();
    EXPECT_FALSE(platform::runSync(env().hasSavedLoginForSession())) << "signed out";
    logIn();
    storeSavedLogin(kOtherUserId);
    EXPECT_FALSE(platform::runSync(env().hasSavedLoginForSession())) << "another user's saved login";
    // A saved login without a user id is accepted for whoever is signed in.
    storeSavedLogin(std::nullopt);
    EXPECT_TRUE(platform::runSync(env().hasSavedLoginForSession()));

    // Turning the switch off deletes the stored session and leaves the one in memory; turning it
    // on writes that one back.
    env().setAutoLoginEnabled(false);
    EXPECT_FALSE(keychainSession()) << "the session is kept for this run only";
    EXPECT_TRUE(env().hasSession());
    EXPECT_EQ(m_defaults->object(QStringLiteral("autoLoginEnabled")), QVariant(false));
    env().setAutoLoginEnabled(true);
    EXPECT_TRUE(keychainSession());

    // The cookie has to change in three places: the client for coming requests, the session in
    // memory, and the stored session for the next start.
    env().applyLanguageCookie(QStringLiteral("en"));
    EXPECT_EQ(env().apiClient().languageCookie(), czk::APIClient::LanguageCookie::english);
    EXPECT_EQ(env().session()->cookies.at(QStringLiteral("zarn_lang")), QStringLiteral("en"));
    EXPECT_EQ(keychainSession()->cookies.at(QStringLiteral("zarn_lang")), QStringLiteral("en"));
}

} // namespace
} // namespace quorvel::test
