/*
 * Builds the environment from the fixture's doubles, ends it in an orderly way and gives cases
 * short ways to act on it. SetUp() prepares what environmentDependencies() hands over, and a
 * session meant to be restored is stored between SetUp() and makeEnvironment(). Keychain reads
 * first flush the environment's queue, and moving the clock is followed by event-loop turns, so
 * that a check sees the finished work.
 */
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/Session.h"
#include "CoreZarnKit/auth/SavedLoginCredential.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QCoreApplication>
#include <QDir>

#include <nlohmann/json.hpp>

namespace quorvel::test {

void AppEnvironmentTest::SetUp()
{
    // The service is one shared instance, so whatever an earlier case scripted or logged must go
    // first.
    service().reset();
    service().routeAllHosts();
    czk::APIClient::resetSessionCookieSummary();
    // Must exist before environmentDependencies(), which passes on the bare pointer.
    m_defaults = std::make_unique<platform::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.json")));
    m_applicationSupport = m_folder.filePath(QStringLiteral("data"));
    m_downloads = m_folder.filePath(QStringLiteral("Downloads"));
    QDir().mkpath(m_applicationSupport);
    QDir().mkpath(m_downloads);
}

void AppEnvironmentTest::TearDown()
{
    endEnvironment();
}

void AppEnvironmentTest::endEnvironment()
{
    // As the program ends: the environment cancels its work and the cancelled requests and
    // waits end at later turns while everything they use still lives; destroyed at once, the
    // coroutines waiting on its network requests were never resumed and their frames leaked.
    if (m_env) {
        m_env->shutdown();
        settle(20);
    }
    // Without an environment this does nothing, so a case may call endEnvironment() itself and
    // TearDown() may call it again.
    m_env.reset();
    settle();
}

// The returned reference lasts until endEnvironment(). A second call would destroy the earlier
// environment by assignment, without its shutdown turns, so end that one first.
AppEnvironment &AppEnvironmentTest::makeEnvironment(bool releaseBuild)
{
    m_env = std::make_unique<AppEnvironment>(environmentDependencies(releaseBuild));
    return *m_env;
}

AppEnvironment::Dependencies AppEnvironmentTest::environmentDependencies(bool releaseBuild)
{
    AppEnvironment::Dependencies dependencies;
    dependencies.keychain = m_keychain;
    // Not owned by the environment: m_defaults is declared before m_env and therefore outlives it.
    dependencies.defaults = m_defaults.get();
    dependencies.clock = m_clock;
    dependencies.transferClock = m_transferClock;
    dependencies.isReleaseBuild = releaseBuild;
    dependencies.applicationSupportDirectory = m_applicationSupport;
    dependencies.downloadsDirectory = m_downloads;
    dependencies.temporaryDirectory = m_folder.filePath(QStringLiteral("tmp"));
    dependencies.version = QStringLiteral("2.3.1");
    dependencies.hosts = m_hosts;
    dependencies.notifications = m_notifications;
    auto pathSource = std::make_unique<ScriptedPathSource>();
    // Taken before the move empties the unique_ptr. The source then belongs to the dependencies,
    // so m_pathSource is valid only as long as its new owner keeps it.
    m_pathSource = pathSource.get();
    dependencies.networkPathSource = std::move(pathSource);
    dependencies.folderChooser = m_chooser;
    dependencies.workspace = m_workspace;
    // The loopback login bridge listens where the system finds room, never at the service's
    // ports.
    dependencies.webLoginPorts = {0};
    return dependencies;
}

czk::Session AppEnvironmentTest::storeSession(qint64 userId, const QString &languageCookie)
{
    czk::Session session{service().signIn(userId), userId};
    session.cookies[QStringLiteral("zarn_lang")] = languageCookie;
    // Written straight to the keychain, not through the queue, so it works before an environment
    // exists.
    m_keychain->write(AppEnvironment::kKeychainService, AppEnvironment::kSessionAccount, session.toJson());
    return session;
}

void AppEnvironmentTest::flushKeychain()
{
    // The queue belongs to the environment, so without one there is nothing to wait for.
    if (m_env)
        m_env->keychainQueue().flush();
}

void AppEnvironmentTest::settleKeychain()
{
    // A keychain answer resumes its caller in a later turn, which may ask the keychain again.
    for (int i = 0; i < 4; ++i) {
        // Flush first, then settle: the turns deliver the answers, and a call they queue is run by
        // the next round. Four rounds follow a chain of four calls.
        flushKeychain();
        settle();
    }
}

std::optional<QByteArray> AppEnvironmentTest::keychainItem(const QString &account)
{
    flushKeychain();
    return m_keychain->read(AppEnvironment::kKeychainService, account);
}

std::optional<czk::Session> AppEnvironmentTest::keychainSession()
{
    flushKeychain();
    const auto bytes = m_keychain->read(AppEnvironment::kKeychainService, AppEnvironment::kSessionAccount);
    return bytes ? czk::Session::fromJson(*bytes) : std::nullopt;
}

void AppEnvironmentTest::storeSavedLogin(std::optional<qint64> userId)
{
    czk::SavedLoginCredential credential{QStringLiteral("demo"), QStringLiteral("demo-password"), true, userId};
    // Lets writes queued earlier land first, or one of them could overwrite this credential.
    flushKeychain();
    m_keychain->write(AppEnvironment::kKeychainService, AppEnvironment::kSavedLoginAccount, credential.toJson());
}

void AppEnvironmentTest::logIn(qint64 userId)
{
    m_env->completeLogin(service().signIn(userId), userId);
}

void AppEnvironmentTest::setProfile(qint64 mark, std::optional<std::pair<qint64, qint64>> space)
{
    nlohmann::json body{{"user_id", kDemoUserId}, {"profile", {{"mark3", mark}, {"vip", "VIP"}}}};
    // The key is left out when no space is given. A pair of 100 and 40 sends a total of 100 and 40
    // used.
    if (space)
        body["space"] = {{"total", space->first}, {"used", space->second}};
    service().testControl("POST", QStringLiteral("passportapi.zarn.example"), QStringLiteral("/__test/account/profile"),
                          QByteArray::fromStdString(body.dump()));
}

void AppEnvironmentTest::settle(int turns)
{
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions, so objects given to deleteLater()
        // are destroyed here. Several turns are run because resumed work may post more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void AppEnvironmentTest::advance(double seconds)
{
    m_clock->advance(seconds);
    // The woken coroutines run only in event-loop turns. Work that then waits for the network may
    // need longer, which is why cases add waitUntil().
    settle();
}

std::vector<LoggedRequest> AppEnvironmentTest::requestsTo(const QString &pathSuffix) const
{
    return service().requestsTo(pathSuffix);
}

void AppEnvironmentTest::script(const QString &path, const QByteArray &json, int times, int status)
{
    service().scriptJson(path, json, times, status);
}

} // namespace quorvel::test
