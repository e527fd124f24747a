// The appearance choice: its stored text, the colour-scheme rule, the system's appearance from a
// stand-in settings portal on the tests' private session bus, and windows pinned to the choice.
#include "Quorvel/foundation/chrome/AppearanceMode.h"
#include "Quorvel/foundation/chrome/AppearancePinnedWindowRoot.h"
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "Quorvel/foundation/chrome/PortalColorScheme.h"
#include "Quorvel/foundation/chrome/SystemAppearanceObserver.h"
#include "Quorvel/foundation/ui/Colors.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/app/chrome/FakeDesktopServices.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::FakeSettingsPortal;
using quorvel::test::waitUntil;

namespace {

// The numbers the settings portal uses for its colour-scheme value; zero means that the user has
// expressed no preference.
constexpr uint kNoPreference = 0;
constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;

// Runs what is already queued without waiting for anything new. The second pass takes care of work
// queued during the first.
void turn()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(AppearanceMode, RawTextsAndTheColourSchemeRule)
{
    EXPECT_EQ(allAppearanceModes(), (std::array{AppearanceMode::automatic, AppearanceMode::light, AppearanceMode::dark}));
    for (AppearanceMode mode : allAppearanceModes())
        EXPECT_EQ(appearanceModeFromRaw(toRaw(mode)), mode);
    EXPECT_EQ(toRaw(AppearanceMode::automatic), QStringLiteral("auto"));
    // Matching is by exact text: a capital letter or a foreign word gives no mode instead of a
    // guess.
    EXPECT_FALSE(appearanceModeFromRaw(QStringLiteral("Dark")));
    EXPECT_FALSE(appearanceModeFromRaw(QStringLiteral("system")));

    struct Case {
        const char *stored;
        bool systemDark;
        ColorScheme expected;
    };
    // A fixed mode ignores the system, so it is listed with both system values. Any text that is
    // no mode behaves like "auto": "Dark" on a light system gives light, despite how it reads.
    const Case cases[] = {
        {"light", true, ColorScheme::light}, {"light", false, ColorScheme::light}, {"dark", false, ColorScheme::dark},
        {"dark", true, ColorScheme::dark},   {"auto", true, ColorScheme::dark},    {"auto", false, ColorScheme::light},
        {"Dark", true, ColorScheme::dark},   {"Dark", false, ColorScheme::light},  {"system", true, ColorScheme::dark},
        {"", false, ColorScheme::light},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appearanceColorScheme(QString::fromUtf8(c.stored), c.systemDark), c.expected)
            << c.stored << " system dark " << c.systemDark;
}

TEST(AppearancePreference, AbsentIsAutoOtherTextsStayAndEveryWriteIsAnnounced)
{
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    AppearancePreference preference(defaults);
    QSignalSpy changes(&preference, &AppearancePreference::appearanceChanged);
    EXPECT_EQ(preference.appearance(), QStringLiteral("auto"));
    defaults.set(QStringLiteral("appearance"), QStringLiteral("Dark"));
    // The unknown text is returned unchanged; deciding what it means is left to
    // appearanceColorScheme.
    EXPECT_EQ(preference.appearance(), QStringLiteral("Dark"));
    preference.setAppearance(QStringLiteral("light"));
    EXPECT_EQ(defaults.string(QStringLiteral("appearance")), QStringLiteral("light"));
    // One signal for the write made directly in the store and one for the setter, so observers
    // need not care which way a change came.
    EXPECT_EQ(changes.count(), 2);
}

class SystemAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the tests can take a registered
        // portal for granted.
        if (!m_portal.isRegistered())
            GTEST_SKIP() << "no session bus to register a settings portal on";
    }
    // Returns once the portal has replied. Before that a source reads as light, and a test would
    // see the default instead of the portal's value. A timeout is recorded as a failure, but the
    // source is still returned.
    std::unique_ptr<PortalColorScheme> source()
    {
        auto made = std::make_unique<PortalColorScheme>(QDBusConnection::sessionBus());
        EXPECT_TRUE(waitUntil([&] { return made->hasAnswered(); }));
        return made;
    }

    // Starts as dark on purpose: that is the opposite of the default, so reading dark means the
    // answer came from the portal.
    FakeSettingsPortal m_portal{kPrefersDark};
};

TEST_F(SystemAppearanceTest, ThePortalsColourSchemeIsReadAndFollowed)
{
    auto portal = source();
    EXPECT_TRUE(portal->isDark());
    QSignalSpy changes(portal.get(), &PortalColorScheme::changed);
    m_portal.setColorScheme(kPrefersLight);
    ASSERT_TRUE(waitUntil([&] { return !portal->isDark(); }));
    m_portal.setColorScheme(kNoPreference);
    m_portal.setColorScheme(kPrefersDark);
    ASSERT_TRUE(waitUntil([&] { return portal->isDark(); }));
    // The sequence is dark, light, no preference, dark. Light to no preference is no change, which
    // leaves two: dark to light and light to dark.
    EXPECT_EQ(changes.count(), 2) << "no preference counts as light, as before";
}

TEST(SystemAppearanceObserver, PublishesOnlyAValueThatDiffersOneTurnLater)
{
    // A source without a bus: light until the desktop reports otherwise.
    PortalColorScheme source(QDBusConnection(QStringLiteral("quorvel-test-no-bus")));
    // With no bus behind the source, report() is the sole input, and the test decides exactly what
    // happens between two turns.
    SystemAppearanceObserver observer(&source, nullptr);
    EXPECT_FALSE(observer.isDark());
    QSignalSpy published(&observer, &SystemAppearanceObserver::isDarkChanged);

    // Dark and back to light before the observer's turn comes: nothing to publish.
    source.report(true);
    source.report(false);
    // The observer compares values on its own turn and not on each report, so a flicker that ends
    // where it began produces no signal.
    EXPECT_FALSE(observer.isDark()) << "not before its turn";
    turn();
    EXPECT_EQ(published.count(), 0);

    source.report(true);
    EXPECT_FALSE(observer.isDark());
    // The published value and the signal both appear here, after the event loop has run, not
    // inside report().
    turn();
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(observer.isDark());

    // Without a source (no application object yet): light for good.
    SystemAppearanceObserver detached(nullptr, nullptr);
    EXPECT_FALSE(detached.isDark());
    // There is nothing to read without a source, so a refresh leaves the value at light.
    detached.refresh();
    EXPECT_FALSE(detached.isDark());
}

TEST_F(SystemAppearanceTest, APinnedWindowFollowsTheChoiceAndForAutoTheSystem)
{
    // Declared before the window so that it outlives it: locals are destroyed in reverse order,
    // and the window's contents still refer to the portal and the preference.
    auto portal = source();
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    AppearancePreference preference(defaults);
    auto *observer = new SystemAppearanceObserver(portal.get(), nullptr);
    QQuickWindow window;
    auto *root = new AppearancePinnedWindowRoot(preference, observer, window.contentItem());
    // The root needs the observer in its constructor, so ownership can be handed over only
    // afterwards. From then on the observer is deleted with the root.
    observer->setParent(root);
    EXPECT_TRUE(root->dark()) << "no stored choice: the system's dark";
    EXPECT_EQ(Colors::scheme(&window), ColorScheme::dark);

    m_portal.setColorScheme(kPrefersLight);
    // The change travels over the bus and then through the observer's delayed turn, so it needs
    // waiting for. Changes to the preference below take effect at once and are checked directly.
    ASSERT_TRUE(waitUntil([&] { return Colors::scheme(&window) == ColorScheme::light; }))
        << "switches without reopening";

    preference.setAppearance(QStringLiteral("dark"));
    EXPECT_EQ(Colors::scheme(&window), ColorScheme::dark);
    m_portal.setColorScheme(kPrefersDark);
    m_portal.setColorScheme(kPrefersLight);
    turn();
    // The condition never holds, so this runs for the full 50 milliseconds and gives the bus
    // messages time to arrive; the result is not used. Without it the next check could pass merely
    // because nothing had been delivered yet.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(Colors::scheme(&window), ColorScheme::dark) << "a fixed choice ignores the system";

    // The portal's last value was light while the window is pinned to dark, so turning light shows
    // that the system is being followed again.
    preference.setAppearance(QStringLiteral("system"));
    EXPECT_EQ(Colors::scheme(&window), ColorScheme::light) << "an unknown text behaves like auto";
}
