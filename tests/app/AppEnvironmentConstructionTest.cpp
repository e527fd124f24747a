/*
 * Builds the whole application environment over in-memory preferences, a keychain and a scripted
 * service, then checks what construction and shutdown leave behind. Preferences, sessions and
 * logins have to be stored before makeEnvironment(), since the tests look at what construction
 * reads from them. A test that needs a second environment drops the first with m_env.reset() and
 * builds again over the same preferences. The shutdown tests go the other way round: they build
 * first, let requests get under way, and then watch how shutdown() ends them.
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "Quorvel/features/security/SecurityVerificationPanel.h"
#include "Quorvel/features/transfers/ShutdownScheduler.h"

#include <QDir>

namespace quorvel::test {
namespace {

// Sends one request as a caller that never cancels it, and says how it ended.
QCoro::Task<void> requestWithoutToken(czk::APIClient &client, QString url, std::optional<bool> &endedCancelled)
{
    // The coroutine frame holds its own copy of url, so the caller's temporary may go at the first
    // suspension. client and endedCancelled are references and have to outlive the request. The
    // callers drop the returned task, which does not stop the request.
    try {
        co_await client.requestData(czk::Endpoint::get(url));
        // endedCancelled stays empty while the request is suspended, so a caller can tell "still
        // waiting" from either way of ending.
        endedCancelled = false;
    } catch (const std::exception &error) {
        endedCancelled = platform::isCancellation(error);
    }
}

// At exit no coroutine may stay suspended on a request: the environment's shutdown ends those
// whose callers gave no token.
TEST_F(AppEnvironmentTest, AShutdownEndsTheRequestsNobodyCancels)
{
    makeEnvironment();
    ScriptedAnswer slow;
    slow.path = QStringLiteral("/slow");
    // Ten seconds is longer than the three allowed after the shutdown, so the request cannot pass
    // the test by simply getting its answer.
    slow.delay = std::chrono::seconds(10);
    service().script(slow);
    std::optional<bool> endedCancelled;
    requestWithoutToken(env().apiClient(), QStringLiteral("https://webapi.zarn.example/slow"), endedCancelled);
    // The request must have reached the service first; otherwise the shutdown would meet nothing
    // in flight.
    ASSERT_TRUE(waitUntil([] { return !service().requestsTo(QStringLiteral("/slow")).empty(); }));
    env().shutdown();
    ASSERT_TRUE(waitUntil([&] { return endedCancelled.has_value(); }, std::chrono::seconds(3)))
        << "the request still waits for its answer";
    EXPECT_TRUE(*endedCancelled);
}

// A verification demand shows the captcha panel and holds every request that met one; the
// shutdown takes the panel down and ends those requests as cancelled, with no unlock sent.
TEST_F(AppEnvironmentTest, AShutdownTakesDownTheVerificationPanelAndEndsItsWaiters)
{
    makeEnvironment();
    service().scriptJson(QStringLiteral("/files"), R"({"state": false, "code": 911})", 2);
    std::optional<bool> firstCancelled, secondCancelled;
    requestWithoutToken(env().apiClient(), QStringLiteral("https://webapi.zarn.example/files"), firstCancelled);
    requestWithoutToken(env().apiClient(), QStringLiteral("https://webapi.zarn.example/files"), secondCancelled);
    auto &panel = env().securityVerificationPanel();
    // The first answer alone may raise the panel, so the wait also asks for both requests to have
    // arrived. With only one of them out, the test would not show that several waiters are
    // released.
    ASSERT_TRUE(waitUntil([&] { return panel.isPresented() && service().requestsTo(QStringLiteral("/files")).size() == 2; }));

    env().shutdown();
    ASSERT_TRUE(waitUntil([&] { return firstCancelled && secondCancelled; }, std::chrono::seconds(3)))
        << "a request still waits for the verification";
    EXPECT_TRUE(*firstCancelled);
    EXPECT_TRUE(*secondCancelled);
    EXPECT_FALSE(panel.isPresented());
    EXPECT_TRUE(service().requestsTo(QStringLiteral("/user/ali_captcha")).empty());
}

// The stored session says "zh" and the preference "en", so a step left out shows up. The session
// in memory, its copy in the keychain and the client's own setting must all end up English, and
// the user id must survive the second save.
TEST_F(AppEnvironmentTest, ARestoredSessionTakesTheInterfaceLanguageBeforeAnyRequest)
{
    m_defaults->set(QStringLiteral("appLanguage"), QStringLiteral("en"));
    const czk::Session stored = storeSession(kDemoUserId, QStringLiteral("zh"));
    makeEnvironment();
    ASSERT_TRUE(env().session());
    EXPECT_EQ(env().session()->cookies.at(QStringLiteral("zarn_lang")), QStringLiteral("en"));
    EXPECT_EQ(keychainSession()->cookies.at(QStringLiteral("zarn_lang")), QStringLiteral("en"))
        << "the session is saved again";
    EXPECT_EQ(keychainSession()->userId, kDemoUserId);
    EXPECT_EQ(env().apiClient().languageCookie(), czk::APIClient::LanguageCookie::english);
    EXPECT_TRUE(requestsTo(QString()).empty()) << "construction sends nothing";
    EXPECT_EQ(env().apiClient().clientInfo().clientVersion, QStringLiteral("2.3.1"));
    EXPECT_EQ(env().apiClient().clientInfo().deviceId, m_defaults->string(QStringLiteral("device_id")));
}

// The preference, a stored session and a saved login decide together. A session that can be
// restored wins over the saved login, so nothing is pending then; with the preference off, neither
// is used.
TEST_F(AppEnvironmentTest, AutomaticLoginIsPendingOnlyWithItOnNoSessionAndASavedLogin)
{
    struct Case {
        const char *name;
        // Empty means the key is not set at all, which is not the same as false: the first row
        // shows that an unset key counts as on.
        std::optional<bool> autoLogin;
        bool storedSession;
        bool savedLogin;
        bool pending;
        bool sessionRestored;
    };
    const Case cases[] = {
        {"on by default, saved login", std::nullopt, false, true, true, false},
        {"on, session restored", true, true, true, false, true},
        {"on, nothing saved", true, false, false, false, false},
        {"off, session and saved login", false, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new keychain before anything is stored in it, so a session or login from
        // the row before cannot decide this one. The preferences object stays, which is why its
        // key is removed instead.
        m_keychain = std::make_shared<platform::InMemoryKeychain>();
        m_defaults->remove(QStringLiteral("autoLoginEnabled"));
        if (c.autoLogin)
            m_defaults->set(QStringLiteral("autoLoginEnabled"), *c.autoLogin);
        if (c.storedSession)
            storeSession();
        if (c.savedLogin)
            storeSavedLogin();
        makeEnvironment();
        EXPECT_EQ(env().sessionServices().pendingAutoLogin(), c.pending);
        EXPECT_EQ(env().hasSession(), c.sessionRestored);
        EXPECT_EQ(env().autoLoginEnabled(), c.autoLogin.value_or(true));
        // Comparing the optional with false matches only a row that sets the preference to off. An
        // empty optional is not equal to false, so the "on by default" row does not come in here.
        if (c.autoLogin == false)
            EXPECT_FALSE(keychainSession()) << "auto-login off forgets the stored session";
        m_env.reset();
    }
}

// Transfers and the file list cache are kept per user. Without a session the transfers go to a
// shared "anonymous" folder and the cache has no file, though its directory is already known.
TEST_F(AppEnvironmentTest, StoresFollowTheRestoredUserOrAreAnonymous)
{
    makeEnvironment();
    const QString root = QDir(m_applicationSupport).filePath(QStringLiteral("Quorvel"));
    EXPECT_EQ(env().sessionServices().stateRoot(), root);
    EXPECT_EQ(env().downloadEngine().storeDirectory(), root + QStringLiteral("/Transfers/anonymous"));
    EXPECT_EQ(env().uploadEngine().storeDirectory(), root + QStringLiteral("/Transfers/anonymous"));
    EXPECT_FALSE(env().filesServices().listCache.filePath()) << "without a session the cache lives in memory only";
    EXPECT_EQ(env().filesServices().listCache.directory(), root + QStringLiteral("/FileListCache"));
    m_env.reset();

    // The session is stored only after the first environment is gone, so the second one finds it
    // at construction. The transfers folder then changes to the user's own, while the cache keeps
    // its directory and gains a file named from the user id.
    storeSession();
    makeEnvironment();
    EXPECT_EQ(env().downloadEngine().storeDirectory(), root + QStringLiteral("/Transfers/305419896"));
    EXPECT_EQ(env().filesServices().listCache.filePath(),
              root + QStringLiteral("/FileListCache/") + czk::FileListCache::fileName(kDemoUserId));
    // User id 0 stands for nobody and leads to the same folder as a missing session.
    EXPECT_EQ(SessionServices::storeDirectory(root, 0), root + QStringLiteral("/Transfers/anonymous"));
}

// The same stored switches are read by both kinds of build. With false they reach the client as
// stored; with true the client gets gray off, intranet off and eczarn on, whatever the preferences
// hold.
TEST_F(AppEnvironmentTest, AReleaseBuildIgnoresTheServiceEnvironmentSwitches)
{
    m_defaults->set(QStringLiteral("grayEnvironment"), true);
    m_defaults->set(QStringLiteral("intranetEnvironment"), true);
    m_defaults->set(QStringLiteral("eczarnEnabled"), false);
    makeEnvironment(false);
    EXPECT_TRUE(env().apiClient().grayEnvironment());
    EXPECT_TRUE(env().apiClient().intranetEnvironment());
    EXPECT_FALSE(env().apiClient().eczarnEnabled());
    m_env.reset();
    makeEnvironment(true);
    EXPECT_FALSE(env().apiClient().grayEnvironment());
    EXPECT_FALSE(env().apiClient().intranetEnvironment());
    EXPECT_TRUE(env().apiClient().eczarnEnabled());
    m_env.reset();
    // The text "no" must not be read as false. The client falls back to true, the value it also
    // has when the switch is ignored.
    m_defaults->set(QStringLiteral("eczarnEnabled"), QStringLiteral("no"));
    makeEnvironment(false);
    EXPECT_TRUE(env().apiClient().eczarnEnabled()) << "a value that is not a Boolean counts as absent";
}

TEST_F(AppEnvironmentTest, ConstructionConfiguresTheServicesItBuilds)
{
    m_defaults->set(QStringLiteral("shutdownAfterTransferOnce"), true);
    // The stored 9 is not taken as it is: the engine ends up with 5.
    m_defaults->set(QStringLiteral("maxConcurrentDownloads"), 9);
    makeEnvironment();
    EXPECT_EQ(env().uploadService().appId, 100);
    EXPECT_EQ(env().uploadService().appKey, QString());
    EXPECT_EQ(env().uploadService().appVersion, QStringLiteral("2.3.1"));
    EXPECT_EQ(env().downloadEngine().maxConcurrent(), 5) << "the transfer preferences are applied";
    EXPECT_FALSE(m_defaults->boolValue(QStringLiteral("shutdownAfterTransferOnce"))) << "the one-time switch is reset";
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("notifyDone"))) << "the notifier registered its defaults";
    EXPECT_EQ(env().downloadEngine().failureLogger(), nullptr);
    EXPECT_TRUE(m_log.contains(QStringLiteral("eczarn 自检 OK：dylib 已加载，token 长度=32")));
    EXPECT_EQ(env().downloadDirectory(), m_downloads);
    m_env.reset();

    // On its own the one-time switch was cleared by construction, as checked above. With the
    // lasting switch on beside it, it must keep its value.
    m_defaults->set(QStringLiteral("shutdownAfterTransferOnce"), true);
    m_defaults->set(QStringLiteral("shutdownAfterTransferAlways"), true);
    m_defaults->set(QStringLiteral("transferFailureLogEnabled"), true);
    makeEnvironment();
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("shutdownAfterTransferOnce")));
    EXPECT_TRUE(std::holds_alternative<czk::ShutdownAfterTransferArming::WaitingForWork>(
        env().shutdownScheduler().arming().phase))
        << "the switches are applied";
    // Both engines must write to the one logger the environment owns, so addresses are compared,
    // not contents. Without the preference the download engine has no logger, as the first half
    // shows.
    EXPECT_EQ(env().downloadEngine().failureLogger().get(), &env().environmentSwitchServices().failureLogger);
    EXPECT_EQ(env().uploadEngine().failureLogger, &env().environmentSwitchServices().failureLogger);
}

} // namespace
} // namespace quorvel::test
