/*
 * Drives the root window through a whole session: two clicks through the introduction, a refused
 * and an accepted sign-in, the main window, then logout. makeApp builds the app on the fixture's
 * defaults and clock, and an Application loads the QML on top of it. The test finds items by
 * object name in the live window and waits on the event loop for each change of screen. QML
 * warnings are gathered all along and must be none at the end.
 */
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/app/Application.h"
#include "Quorvel/app/LocalizationManager.h"
#include "Quorvel/app/QuorvelApp.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Gives null when no item has the name, which the test uses to tell that a screen is not there.
QQuickItem *find(QQuickWindow *window, const QString &name)
{
    return ScreenHarness::findItem(window, [&](QQuickItem *item) { return item->objectName() == name; });
}

class RootWindowTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        // The engine's views go first because they read the app, then the app, which holds plain
        // pointers to the localization manager and the defaults. The base fixture is torn down
        // last.
        m_application.reset();
        m_app.reset();
        m_localization.reset();
        AppEnvironmentTest::TearDown();
    }

    QuorvelApp &makeApp()
    {
        m_localization = std::make_unique<LocalizationManager>(*m_defaults);
        QuorvelApp::Dependencies dependencies;
        dependencies.defaults = m_defaults.get();
        // Both functions capture the fixture and run when the app asks for them, so the app must
        // not outlive the fixture.
        dependencies.environmentDependencies = [this] { return environmentDependencies(); };
        dependencies.localization = m_localization.get();
        dependencies.homeDirectory = m_folder.filePath(QStringLiteral("home"));
        dependencies.mainWindowDependencies = [this] {
            MainWindowModel::Dependencies d;
            d.clock = m_clock;
            d.watchSystemEvents = false;
            // A change count fixed at 0 means the clipboard never looks changed.
            d.pasteboardChangeCount = [] { return qint64(0); };
            return d;
        };
        m_app = std::make_unique<QuorvelApp>(std::move(dependencies));
        return *m_app;
    }

    std::unique_ptr<LocalizationManager> m_localization;
    std::unique_ptr<QuorvelApp> m_app;
    std::unique_ptr<Application> m_application;
};

TEST_F(RootWindowTest, IntroductionThenLoginThenTheMainWindowAndBackAtLogout)
{
    QStringList warnings;
    QuorvelApp &app = makeApp();
    m_application = std::make_unique<Application>();
    // Connected before start, so warnings from loading the QML are caught too.
    QObject::connect(&m_application->engine(), &QQmlApplicationEngine::warnings, [&](const QList<QQmlError> &list) {
        for (const auto &e : list)
            warnings << e.toString();
    });
    ASSERT_TRUE(m_application->start(app));
    auto *window = qobject_cast<QQuickWindow *>(m_application->engine().rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Quorvel"));
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));

    for (int press = 0; press < 2; ++press) {
        // Looked up again for each press, since the first one may replace the item.
        QQuickItem *button = find(window, QStringLiteral("onboardingButton"));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(find(window, QStringLiteral("loginPlaceholder"))->isVisible());
        // Clicks at mid-width, 22 below the button's top edge, in scene coordinates.
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, 22)).toPoint());
    }
    QQuickItem *placeholder = find(window, QStringLiteral("loginPlaceholder"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return placeholder->isVisible(); }, 2000));
    EXPECT_FALSE(find(window, QStringLiteral("onboardingButton"))->isVisible());
    EXPECT_EQ(find(window, QStringLiteral("mainSidebar")), nullptr);

    // A wrong password shows the service's text; the demo account's signs in.
    platform::runSync(app.loginModel()->signInTask(QStringLiteral("demo"), QStringLiteral("wrong")),
                      std::chrono::seconds(10));
    // The refused attempt must leave the login in place with a message, so the second can follow
    // on the same model.
    EXPECT_FALSE(app.loginModel()->errorMessage().isEmpty());
    platform::runSync(app.loginModel()->signInTask(QStringLiteral("demo"), QStringLiteral("demo-password")),
                      std::chrono::seconds(10));
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("mainSidebar")) != nullptr; }));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_GE(window->minimumWidth(), 1000);
    ASSERT_NE(app.mainWindowModel(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return app.mainWindowModel()->accountModel()->hasUser(); }));

    app.environment().logout(false);
    // Both halves are needed: the login has to be back and the sidebar gone.
    ASSERT_TRUE(waitUntil([&] { return placeholder->isVisible() && !find(window, QStringLiteral("mainSidebar")); }));
    EXPECT_EQ(app.mainWindowModel(), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace quorvel::test
