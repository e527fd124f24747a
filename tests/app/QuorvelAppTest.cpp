#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/app/AppDelegate.h"
#include "Quorvel/app/LocalizationManager.h"
#include "Quorvel/app/QuorvelApp.h"
#include "Quorvel/chrome/LanguageForwardingBundle.h"
#include "Quorvel/security/AppLockManager.h"
#include "platform/notify/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace quorvel::test {
namespace {

class QuorvelAppTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        m_app.reset();
        m_localization.reset();
        LanguageForwardingBundle::reset();
        AppEnvironmentTest::TearDown();
    }

    QuorvelApp &makeApp()
    {
        m_localization = std::make_unique<LocalizationManager>(*m_defaults);
        QuorvelApp::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        dependencies.environmentDependencies = [this] { return environmentDependencies(); };
        dependencies.localization = m_localization.get();
        dependencies.homeDirectory = m_folder.filePath(QStringLiteral("home"));
        m_app = std::make_unique<QuorvelApp>(std::move(dependencies));
        return *m_app;
    }
    QString handedOverFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        return path;
    }

    std::unique_ptr<LocalizationManager> m_localization;
    std::unique_ptr<QuorvelApp> m_app;
};

TEST_F(QuorvelAppTest, StartUpWorkRunsBeforeTheEnvironmentReadsTheDefaults)
{
    m_defaults->set(QStringLiteral("floatingUploadBallEnabled"), false);
    makeApp();
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("sandboxContainerMigrated")));
    EXPECT_EQ(m_defaults->string(QStringLiteral("floatingUploadBallMode")), QStringLiteral("off"))
        << "converted before the registered \"drag\" could count as a value";
    EXPECT_EQ(m_defaults->string(QStringLiteral("closeAction")), QStringLiteral("tray"));
    EXPECT_EQ(m_defaults->integer(QStringLiteral("maxConcurrentDownloads")), 3);
    EXPECT_FALSE(m_defaults->hasStoredValue(QStringLiteral("closeAction")));
    EXPECT_EQ(m_app->windowTitle(), QStringLiteral("Quorvel"));
}

TEST_F(QuorvelAppTest, TheRootSwitchesFromOnboardingToLoginToMainAndBack)
{
    storeSession();
    auto &app = makeApp();
    QSignalSpy changes(&app, &QuorvelApp::rootScreenChanged);
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::onboarding) << "first launch, even with a session";
    app.completeOnboarding();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::main) << "a stored session goes straight to the main window";
    EXPECT_TRUE(m_defaults->boolValue(QuorvelApp::kOnboardingKey));

    app.environment().logout(false);
    settle();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login) << "logout brings the login screen back";
    app.environment().completeLogin(service().signIn(), kDemoUserId);
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::main);
    app.environment().logout(false);
    settle();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login);
    EXPECT_EQ(changes.count(), 4);
    app.completeOnboarding();
    EXPECT_EQ(app.rootScreen(), QuorvelApp::RootScreen::login) << "the flag never goes back";
}

TEST_F(QuorvelAppTest, TheLockCoversTheRootFromTheFirstAppearance)
{
    m_defaults->set(QStringLiteral("appLock"), true);
    m_defaults->set(QStringLiteral("appLockPasswordHash"), QStringLiteral("ab"));
    auto &app = makeApp();
    QSignalSpy locks(&app, &QuorvelApp::isLockedChanged);
    EXPECT_FALSE(app.isLocked());
    app.rootDidAppear();
    EXPECT_TRUE(app.isLocked());
    EXPECT_EQ(locks.count(), 1);
    app.lockManager().unlock();
    EXPECT_FALSE(app.isLocked());

    m_defaults->remove(QStringLiteral("appLockPasswordHash"));
    app.rootDidAppear();
    EXPECT_FALSE(app.isLocked()) << "without a password there is no lock";
}

TEST_F(QuorvelAppTest, FilesHandedOverReachTheUploadIntakeOnce)
{
    storeSession();
    auto &app = makeApp();
    const QUrl early = QUrl::fromLocalFile(handedOverFile(QStringLiteral("early.txt")));
    const QUrl late = QUrl::fromLocalFile(handedOverFile(QStringLiteral("late.txt")));
    app.delegate().pendingUploadURLs = {early};
    app.rootDidAppear();
    EXPECT_TRUE(app.delegate().pendingUploadURLs.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return app.environment().uploadEngine().tasks().size() == 1; }));

    app.delegate().pendingUploadURLs << late;
    platform::NotificationCenter::defaultCenter().post(
        AppDelegate::kUploadFilesNotification, {{AppDelegate::kURLsUserInfoKey, QVariantList{late}}});
    ASSERT_TRUE(waitUntil([&] { return app.environment().uploadEngine().tasks().size() == 2; }));
    EXPECT_TRUE(app.delegate().pendingUploadURLs.isEmpty()) << "taken files leave the delegate's list";
    app.rootDidAppear();
    settle();
    EXPECT_EQ(app.environment().uploadEngine().tasks().size(), 2) << "a root shown again queues nothing twice";

    platform::NotificationCenter::defaultCenter().post(AppDelegate::kUploadFilesNotification,
                                                       {{AppDelegate::kURLsUserInfoKey, QStringLiteral("nope")}});
    platform::NotificationCenter::defaultCenter().post(AppDelegate::kUploadFilesNotification);
    settle();
    EXPECT_EQ(app.environment().uploadEngine().tasks().size(), 2) << "anything but a list of URLs is ignored";
}

TEST_F(QuorvelAppTest, TheQuitSequenceAwaitsBothEngines)
{
    auto &app = makeApp();
    EXPECT_FALSE(app.delegate().transferTerminationFlush);
    app.rootDidAppear();
    ASSERT_TRUE(app.delegate().transferTerminationFlush);
    run(app.delegate().transferTerminationFlush());
    EXPECT_EQ(AppDelegate::shared(), &app.delegate());
}

TEST_F(QuorvelAppTest, TheLanguageFollowsTheManager)
{
    auto &app = makeApp();
    QSignalSpy languages(&app, &QuorvelApp::languageChanged);
    EXPECT_EQ(app.language(), QStringLiteral("zh-Hans"));
    app.localization().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(app.language(), QStringLiteral("en"));
    EXPECT_EQ(languages.count(), 1);
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
}

} // namespace
} // namespace quorvel::test
