// The settings screen in the main window: a new model for every visit of the route, and the
// association switches acting through the application delegate on a real mimeapps.list.
#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/shell/app/DefaultHandlers.h"
#include "Quorvel/foundation/ui/DesktopEntry.h"
#include "Quorvel/features/settings/SettingsViewModel.h"

namespace quorvel::test {
namespace {

class SettingsRouteTest : public MainWindowTest {};

TEST_F(SettingsRouteTest, EveryVisitStartsOnTheGeneralPage)
{
    makeWindow();
    EXPECT_EQ(window().settingsModel(), nullptr);
    window().selectRoute(QStringLiteral("settings"));
    // A QPointer turns null when its object is destroyed, which is how the test can tell that the
    // old model is really gone and not just unlinked.
    QPointer<SettingsViewModel> first = window().settingsModel();
    ASSERT_NE(first, nullptr);
    // The page and the logo tap leave marks that a reused model would still carry on the second
    // visit.
    first->selectPanel(QStringLiteral("about"));
    first->about()->registerLogoTap();
    window().selectRoute(QStringLiteral("allFiles"));
    // The window lets go of the model at once, but its destruction is only checked after settle(),
    // which leaves room for a deferred delete.
    EXPECT_EQ(window().settingsModel(), nullptr);
    settle();
    EXPECT_TRUE(first.isNull()) << "dropped when the route changed";

    window().selectRoute(QStringLiteral("settings"));
    ASSERT_NE(window().settingsModel(), nullptr);
    EXPECT_EQ(window().settingsModel()->panelRaw(), QStringLiteral("general"));
    EXPECT_EQ(window().settingsModel()->about()->logoTaps(), 0);
    // "检查更新" opens the main window's update window.
    window().settingsModel()->about()->checkForUpdate();
    EXPECT_TRUE(window().autoUpdate().shown());
}

TEST_F(SettingsRouteTest, TheLinkSwitchGivesUpOnlyWhatTheProgramHolds)
{
    const QString list = m_folder.filePath(QStringLiteral("config/mimeapps.list"));
    auto handlers = std::make_shared<MimeAppsList>(list);
    // Another program holds magnet links before the switch is touched. Zero is the success result.
    ASSERT_EQ(handlers->setDefaultHandler(QStringLiteral("x-scheme-handler/magnet"), QStringLiteral("other.desktop")), 0);
    AppDelegate::Dependencies dependencies;
    dependencies.defaults = m_defaults.get();
    dependencies.clock = m_clock;
    dependencies.defaultHandlers = handlers;
    // The delegate receives the handlers on the temporary list, and is in place before the window
    // whose switches act through it.
    delegate = std::make_unique<AppDelegate>(std::move(dependencies));
    makeWindow();
    window().selectRoute(QStringLiteral("settings"));
    SettingsViewModel &settings = *window().settingsModel();

    // Switching off while another program holds magnet must leave that entry alone.
    settings.general()->setAssociateDownloadLinks(false);
    EXPECT_EQ(handlers->defaultHandler(QStringLiteral("x-scheme-handler/magnet")), QStringLiteral("other.desktop"));
    // Switching on claims ed2k for this program, so switching off afterwards has something of its
    // own to give up and the entry disappears.
    settings.general()->setAssociateDownloadLinks(true);
    EXPECT_EQ(handlers->defaultHandler(QStringLiteral("x-scheme-handler/ed2k")), DesktopEntry::kDesktopId);
    settings.general()->setAssociateDownloadLinks(false);
    EXPECT_EQ(handlers->defaultHandler(QStringLiteral("x-scheme-handler/ed2k")), std::nullopt);
    EXPECT_FALSE(m_defaults->boolValue(GeneralPreferences::kAssociateDownloadLinks.key()));

    // Torrent files follow the same pattern through a MIME type: claimed when on, with no handler
    // left when off.
    settings.general()->setAssociateTorrentFiles(true);
    EXPECT_EQ(handlers->defaultHandler(QStringLiteral("application/x-bittorrent")), DesktopEntry::kDesktopId);
    settings.general()->setAssociateTorrentFiles(false);
    EXPECT_EQ(handlers->defaultHandler(QStringLiteral("application/x-bittorrent")), std::nullopt);
}

} // namespace
} // namespace quorvel::test
