#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/features/clouddownload/CloudDownloadScreen.h"
#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/files/workspace/SecondaryFilesPaneStore.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"
#include "Quorvel/shell/mainwindow/AccountViewModel.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/features/player/audio/AudioPlayerCoordinator.h"
#include "Quorvel/features/player/audio/AudioPlayerModel.h"
#include "Quorvel/features/player/video/VideoPlayerCoordinator.h"
#include "Quorvel/features/recycle/RecentOperationsViewModel.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/features/tags/TagsViewModel.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/features/transfers/TransferViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/features/watch/WatchShelfViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/download/TransferStore.h"

#include <QScopeGuard>

namespace quorvel::test {
namespace {

// A player that can be presented without a play history report: the override finishes at once, so
// nothing of it is left running when a case ends.
class TestAudioPlayerModel : public AudioPlayerModel {
public:
    QCoro::Task<void> reportPlayHistory() override { co_return; }
};


TEST_F(MainWindowTest, KeepsEveryStateObjectAcrossRoutes)
{
    MainWindowModel &w = makeWindow();
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    QList<QObject *> before;
    // The first pass visits every route and notes its screen; the second visits them again and
    // must meet the same objects. A screen built anew on each visit would lose its state and show
    // up as another pointer.
    for (SidebarRoute route : kAllSidebarRoutes) {
        w.setRoute(route);
        before << w.currentScreen();
    }
    // Set between the passes, so the check after them shows that the choice of pane survives a
    // trip through all the routes.
    w.setActiveFilesPane(2);
    for (SidebarRoute route : kAllSidebarRoutes) {
        w.setRoute(route);
        // The index works because before was filled in the order of kAllSidebarRoutes, which
        // therefore has to match the numeric values of the enum, starting from 0.
        EXPECT_EQ(w.currentScreen(), before[int(route)]) << toRaw(route).toStdString();
    }
    w.setRoute(SidebarRoute::allFiles);
    EXPECT_EQ(w.activeFilesPane(), 2);
    EXPECT_EQ(&w.videoPlayer()->audioPlayer(), w.audioPlayer());
    // Three secondary models, against the four panes that the fixture numbers pane0 to pane3.
    EXPECT_EQ(w.screens().secondaryFilesStore()->models().size(), 3u);
}

TEST_F(MainWindowTest, ColourSchemeFollowsTheChoiceTheDesktopAndTheAudioPlayer)
{
    MainWindowModel &w = makeWindow();
    struct Case {
        std::optional<QString> appearance;
        bool systemDark;
        bool dark;
    };
    // With no choice, with "auto" and with an unknown value such as "sepia" the desktop decides;
    // "light" and "dark" override it. Hence "sepia" appears twice, once for each state of the
    // desktop, to tell following it from a fixed fallback.
    const Case cases[] = {
        {std::nullopt, false, false}, {std::nullopt, true, true},
        {QStringLiteral("auto"), true, true}, {QStringLiteral("light"), true, false},
        {QStringLiteral("dark"), false, true}, {QStringLiteral("sepia"), true, true},
        {QStringLiteral("sepia"), false, false},
    };
    for (const Case &c : cases) {
        m_defaults->set(MainWindowModel::kAppearanceKey, c.appearance ? QVariant(*c.appearance) : QVariant());
        w.setSystemAppearanceDark(c.systemDark);
        EXPECT_EQ(w.isDark(), c.dark) << c.appearance.value_or("none").toStdString() << " " << c.systemDark;
    }
    // The full audio player turns the window dark, whatever was chosen, and hides the menu.
    m_defaults->set(MainWindowModel::kAppearanceKey, QStringLiteral("light"));
    w.setShowAccountMenu(true);
    TestAudioPlayerModel player;
    w.audioPlayer()->present(&player);
    EXPECT_TRUE(w.isAudioPlayerExpanded());
    EXPECT_TRUE(w.isDark());
    EXPECT_FALSE(w.showAccountMenu());
    // Minimising gives back the chosen "light", so the player's darkness lies over the choice and
    // does not replace it.
    w.minimizeAudioPlayer();
    EXPECT_FALSE(w.isAudioPlayerExpanded());
    EXPECT_FALSE(w.isDark());
}

TEST_F(MainWindowTest, RevalidatesContentOnlyWhenOlderThan2700Seconds)
{
    MainWindowModel &w = makeWindow();
    w.setRoute(SidebarRoute::listen);
    settle();
    ListenShelfViewModel &listen = *w.screens().listenModel();
    const auto shelfLoads = [&] { return requestsTo(QStringLiteral("/multimedia/recent_listen")).size(); };
    // Never loaded: left alone.
    EXPECT_EQ(shelfLoads(), 0u);
    // This load gives the shelf an age to measure from, and is the one request counted below.
    platform::runSync(listen.load(false));
    // Exactly 2700 seconds is not yet too old: the count stays at 1 here, and the single second
    // added next, 2701 in all, brings it to 2.
    advance(2700);
    w.sceneBecameActive();
    settle();
    EXPECT_EQ(shelfLoads(), 1u);
    advance(1);
    w.sceneBecameActive();
    // Waiting for isLoading to end as well keeps the reload from running on into the pane checks
    // that follow.
    EXPECT_TRUE(waitUntil([&] { return shelfLoads() == 2u && !listen.isLoading(); }));

    // All files: the shown pane first, then the three others, each awaited.
    paneCalls.clear();
    w.setRoute(SidebarRoute::allFiles);
    settle();
    // Pane 0 is the active one here, so "shown pane first" and plain numeric order give the same
    // list.
    EXPECT_EQ(paneCalls, QStringList({"revalidate pane0", "revalidate pane1", "revalidate pane2", "revalidate pane3"}));
    paneCalls.clear();
    w.setRoute(SidebarRoute::tags);
    settle();
    EXPECT_EQ(paneCalls, QStringList({"revalidate tagFiles"}));
}

TEST_F(MainWindowTest, TheFloatingBallIsAvailableFromTheFirstShowUntilTheSignOut)
{
    MainWindowModel &w = makeWindow();
    FloatingUploadBallController &ball = env().floatingUploadBall();
    EXPECT_FALSE(ball.isAvailable());
    w.windowShown();
    EXPECT_TRUE(ball.isAvailable());
    // Only the event is emitted, without a real logout, so the ball's answer to the event itself
    // is what is tested.
    emit env().events().userLoggedOut();
    EXPECT_FALSE(ball.isAvailable());
    w.windowShown();
    EXPECT_FALSE(ball.isAvailable()) << "only the first show makes it available";
}

TEST_F(MainWindowTest, TheRefreshTimerActsOnlyWhileTheApplicationIsActive)
{
    MainWindowModel &w = makeWindow();
    w.windowShown();
    // The start-up task's own requests first.
    ASSERT_TRUE(waitUntil([&] { return w.screens().accountModel()->hasSpace() && !paneCalls.isEmpty(); }));
    settle();
    // Counted after the start-up work has settled; taken earlier, the start-up's own request for
    // the space would pass for one made by the timer.
    const size_t spaceRequests = requestsTo(QStringLiteral("/files/index_info")).size();
    paneCalls.clear();
    active = false;
    // A whole interval passes while inactive and leaves no trace. The next interval, once active
    // again, does its work, so a skipped turn must not end the timer.
    advance(MainWindowModel::kRefreshInterval);
    EXPECT_TRUE(paneCalls.isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("/files/index_info")).size(), spaceRequests);
    active = true;
    advance(MainWindowModel::kRefreshInterval);
    EXPECT_TRUE(paneCalls.contains("revalidate pane0"));
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("/files/index_info")).size() == spaceRequests + 1; }));
}

TEST_F(MainWindowTest, ALanguageChangeReloadsEveryListInOrder)
{
    LocalizationManager localization(*m_defaults);
    // The language is the process's: the cases after this one read Chinese.
    const auto restore = qScopeGuard([&] { localization.setLanguage(QStringLiteral("zh-Hans")); });
    MainWindowModel &w = makeWindow(true, &localization);
    paneCalls.clear();
    localization.setLanguage(QStringLiteral("en"));
    // The checks below count requests without waiting for them, so they rely on the account's
    // space arriving after the lists have sent theirs.
    EXPECT_TRUE(waitUntil([&] { return w.screens().accountModel()->hasSpace(); }));
    // "refresh" is what the fixture's reload seam writes when its record flag is false, so these
    // reloads are not recorded as new visits.
    EXPECT_EQ(paneCalls, QStringList({"reload pane0 refresh", "reload pane1 refresh", "reload pane2 refresh",
                                      "reload pane3 refresh", "reload starred refresh", "reload recentUpload refresh",
                                      "reload recentReceive refresh", "reload tagFiles refresh"}));
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/recent_watch")).size(), 1u) << "the Watch shelves reload";
    EXPECT_EQ(requestsTo(QStringLiteral("/multimedia/recent_listen")).size(), 1u) << "the Listen shelves reload";
    EXPECT_EQ(requestsTo(QStringLiteral("life/recent_operations")).size(), 1u);
    EXPECT_EQ(requestsTo(QStringLiteral("/rb")).size(), 1u);
    size_t cloudLists = 0;
    // The /web/ path alone does not single out the task list, so the query is searched too; each
    // match adds 1 to the sum.
    for (const auto &request : requestsTo(QStringLiteral("/web/")))
        cloudLists += request.query.contains(QStringLiteral("ac=task_lists"));
    EXPECT_EQ(cloudLists, 1u) << "the cloud download list reloads with the others";
    EXPECT_EQ(requestsTo(QStringLiteral("/label/list")).size(), 1u) << "the tags page's labels";
}

TEST_F(MainWindowTest, FloatingBallDropsLandInTheActivePaneOrTheRoot)
{
    MainWindowModel &w = makeWindow();
    // The request is shared, not copied, among all who receive the event: a window that takes the
    // drop sets isClaimed on the same object the others see. Returning it lets the case look at
    // that mark.
    auto drop = [this](QList<QUrl> urls) {
        auto request = std::make_shared<FloatingUploadDropRequest>(FloatingUploadDropRequest{std::move(urls)});
        emit env().events().floatingBallDroppedFiles(request);
        return request;
    };
    const QList<QUrl> files = {QUrl::fromLocalFile("/tmp/a"), QUrl::fromLocalFile("/tmp/b")};
    w.setActiveFilesPane(2);
    auto first = drop(files);
    EXPECT_TRUE(first->isClaimed);
    // A pane that cannot take uploads here (a search result, the starred filter): the root.
    refusesUploads << w.screens().allFilesPanes()[2];
    drop(files);
    refusesUploads.clear();
    // Away from the all-files page the pane's directory is not on screen, so the drop goes to the
    // root as well, again through pane2.
    w.setRoute(SidebarRoute::tags);
    drop(files);
    // An index beyond the panes falls back to the first.
    w.setRoute(SidebarRoute::allFiles);
    // Index 7 lies beyond the four panes, so the drop goes to pane0 and its own directory.
    w.setActiveFilesPane(7);
    drop(files);
    // An empty drop leaves no entry: five drops are made and four uploads are expected.
    drop({});
    EXPECT_EQ(paneCalls.filter("upload"),
              QStringList({"upload pane2 2 dir-pane2", "upload pane2 2 0", "upload pane2 2 0", "upload pane0 2 dir-pane0"}));

    // With two windows, one drop is handled once.
    paneCalls.clear();
    // Moving the first window out keeps it alive and listening; makeWindow would otherwise destroy
    // it when it assigns the new one to m_window. Both windows then hear the same event and write
    // to the same paneCalls.
    auto second = std::move(m_window);
    makeWindow();
    drop(files);
    // Just the count is compared, which holds whichever window took the drop. paneName looks panes
    // up in the newer window alone and would name one of the older window's "?".
    EXPECT_EQ(paneCalls.filter("upload").size(), 1);
    second.reset();
}

TEST_F(MainWindowTest, ReactsToTheApplicationsEvents)
{
    MainWindowModel &w = makeWindow();
    AppEvents &events = env().events();
    emit events.accountMenuToggleRequested();
    EXPECT_TRUE(w.showAccountMenu());
    emit events.accountMenuToggleRequested();
    EXPECT_FALSE(w.showAccountMenu());

    emit events.settingsRequested();
    EXPECT_EQ(w.route(), SidebarRoute::settings);
    emit events.shareListRequested();
    EXPECT_EQ(w.route(), SidebarRoute::share);
    emit events.updateCheckRequested();
    // The prompt opens even though updateAnswer is unset and so no checker was handed to the
    // window.
    EXPECT_TRUE(w.autoUpdate().shown());

    paneCalls.clear();
    // An empty folder id is ignored: the route stays on the share page instead of jumping to all
    // files.
    emit events.folderRequested(QString());
    EXPECT_EQ(w.route(), SidebarRoute::share);
    events.requestFolder(QStringLiteral("42"));
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    // The navigation must be the first call recorded, ahead of any revalidation that the change of
    // route may bring.
    EXPECT_EQ(paneCalls.first(), QStringLiteral("navigate pane0 42"));

    // The anchor picks the purchase tab: "space", "korrin" and "nld" each open their own, and no
    // anchor at all opens vip.
    for (const std::optional<QString> &anchor : {std::optional<QString>(QStringLiteral("space")), std::optional<QString>(),
                                                 std::optional<QString>(QStringLiteral("korrin")),
                                                 std::optional<QString>(QStringLiteral("nld"))})
        emit events.vipPurchaseRequested(anchor);
    EXPECT_EQ(purchaseTabs,
              (std::vector{czk::PurchaseTab::space, czk::PurchaseTab::vip, czk::PurchaseTab::korrin, czk::PurchaseTab::nld}));

    const QUrl help(QStringLiteral("https://www.zarn.example/life/help"));
    emit events.webPageRequested(QStringLiteral("使用帮助"), help);
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_EQ(webWindows[0].url, help);
    // The web window is handed the session's cookies, so the page can be opened as the signed-in
    // user.
    EXPECT_EQ(webWindows[0].cookies, env().session()->cookies);

    // Logout closes both players.
    TestAudioPlayerModel player;
    // Both players are put into use first; otherwise the checks after the logout would hold
    // without anything having been closed.
    w.audioPlayer()->present(&player);
    w.videoPlayer()->setOpen(true);
    emit env().events().userLoggedOut();
    EXPECT_FALSE(w.audioPlayer()->hasModel());
    EXPECT_FALSE(w.videoPlayer()->isOpen());
}

// A download list whose saves fail (a folder in the database's place) is told in the window's
// toast once for the run of failed saves, not at every save.
TEST_F(MainWindowTest, ADownloadListThatCannotBeSavedIsToldOnceInTheWindow)
{
    MainWindowModel &w = makeWindow();
    czk::DownloadEngine &engine = env().downloadEngine();
    // With no download slots the added files are not started, so the list changes through addFile
    // alone.
    engine.setMaxConcurrent(0);
    const QString database = QDir(engine.storeDirectory()).filePath(czk::TransferStore::kNames.databaseFile);
    // The real database is moved aside and a directory made under its name, so opening that path
    // as a file fails at every save.
    QFile::rename(database, database + QStringLiteral(".aside"));
    ASSERT_TRUE(QDir().mkpath(database));
    int shown = 0;
    // The signal also comes when a toast is cleared, so only changes to a text that is not empty
    // are counted.
    QObject::connect(&w, &MainWindowModel::toastChanged, [&] { shown += w.toastText().isEmpty() ? 0 : 1; });
    // A change and its debounced save, until the save's outcome is back.
    const auto changeAndSave = [&](const QString &id) {
        engine.addFile(id, QStringLiteral("f.bin"), 10, m_downloads);
        // The save is debounced on the transfer clock, which is separate from the window's: this
        // advance triggers the save without ageing the toast.
        m_transferClock->advance(czk::DownloadTaskBook::kPersistDebounce);
        settle();
        // Loading an unrelated store in a folder of its own serves as a barrier behind the save
        // just handed over; the settle after it lets the outcome reach the window.
        czk::TransferStore(QDir(m_folder.path()).filePath(QStringLiteral("barrier"))).load();
        settle();
    };
    changeAndSave(QStringLiteral("t1"));
    EXPECT_EQ(w.toastText(), QStringLiteral("下载列表无法保存，退出后下载进度可能丢失"));
    EXPECT_TRUE(w.toastIsError());
    // Moves the window's clock on until the first toast has gone, so that a second one could not
    // hide behind it.
    advance(5);
    EXPECT_TRUE(w.toastText().isEmpty());
    changeAndSave(QStringLiteral("t2"));
    EXPECT_TRUE(w.toastText().isEmpty()) << "told once";
    EXPECT_EQ(shown, 1);
    QDir(database).removeRecursively();
}

// The features' requests reach the window through the environment's events, from the features'
// own models.
TEST_F(MainWindowTest, TheFeaturesRequestsReachTheWindow)
{
    MainWindowModel &w = makeWindow();
    // Asks with no particular tab in mind and lands on vip, while the cloud download page's quota
    // purchase lands on odq.
    w.screens().transferModel()->openVIPPurchase();
    // The screen is built without any QML and given the window's own cloud model, so its requests
    // take the same way through the events as in the running window.
    CloudDownloadScreen cloud;
    cloud.setModel(w.screens().cloudModel());
    cloud.openQuotaPurchase();
    EXPECT_EQ(purchaseTabs, (std::vector{czk::PurchaseTab::vip, czk::PurchaseTab::odq}));
    cloud.openQuotaHelp();
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_EQ(webWindows[0].url.path(), QStringLiteral("/zarnzarn/T416290.html"));
    EXPECT_EQ(webWindows[0].cookies, env().session()->cookies);
}

TEST_F(MainWindowTest, TheAccountMenusCommandsHideItFirst)
{
    makeEnvironment();
    logIn();
    // The lock has to exist before makeWindow, which hands the window whatever lock the fixture
    // holds at that moment. It is opened again at once, so the window starts unlocked.
    AppLockManager &lock = makeClosedLock();
    lock.unlock();
    MainWindowModel &w = makeWindow();
    // It closes as a click elsewhere would when the page changes (by the keys, a menu command) and
    // when the lock closes; choosing the page shown leaves it open.
    w.setShowAccountMenu(true);
    w.setRoute(w.route());
    EXPECT_TRUE(w.showAccountMenu());
    w.setRoute(SidebarRoute::tags);
    EXPECT_FALSE(w.showAccountMenu()) << "after a page change";
    w.setShowAccountMenu(true);
    // Starting the lock again closes it, as it is still enabled with a password. The unlock that
    // follows must not bring the menu back.
    lock.start();
    ASSERT_TRUE(lock.isLocked());
    EXPECT_FALSE(w.showAccountMenu()) << "under the lock";
    lock.unlock();
    EXPECT_FALSE(w.showAccountMenu()) << "after the unlock";

    std::vector<std::optional<QString>> purchases;
    QObject context;
    QObject::connect(&env().events(), &AppEvents::vipPurchaseRequested, &context,
                     [&](const std::optional<QString> &anchor) { purchases.push_back(anchor); });
    w.setShowAccountMenu(true);
    w.accountMenuBuyVIP(QStringLiteral("space"));
    EXPECT_FALSE(w.showAccountMenu());
    // An empty string from the menu is passed on as no anchor, not as an anchor that is empty; the
    // check on purchases[1] tells the two apart.
    w.accountMenuBuyVIP(QString());
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[0], QStringLiteral("space"));
    EXPECT_EQ(purchases[1], std::nullopt);
    w.setShowAccountMenu(true);
    w.accountMenuOpenSettings();
    EXPECT_EQ(w.route(), SidebarRoute::settings);
    EXPECT_FALSE(w.showAccountMenu());

    // Logging out keeps the saved login.
    storeSavedLogin(kDemoUserId);
    w.setShowAccountMenu(true);
    w.accountMenuLogout();
    settle();
    EXPECT_FALSE(w.showAccountMenu());
    EXPECT_FALSE(env().hasSession());
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount).has_value());
}

// At exit the window's timers (refresh, clipboard, the lists' upload calibration) end with the
// environment's shutdown, in the turns of the loop the program still runs: a timer left
// suspended past the last turn is memory never freed.
TEST_F(MainWindowTest, TheEnvironmentsShutdownEndsTheWindowsTimers)
{
    MainWindowModel &w = makeWindow();
    w.windowShown();
    // At least three sleepers, one for each timer named above, must be waiting first; a shutdown
    // before they start would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return m_clock->pendingSleepers() >= 3; })) << m_clock->pendingSleepers();
    env().shutdown();
    // The window itself still exists here, as it is destroyed only in TearDown, so it is the
    // shutdown and not the destructor that has to end the waits.
    EXPECT_TRUE(waitUntil([&] { return m_clock->pendingSleepers() == 0; }, std::chrono::seconds(3)))
        << m_clock->pendingSleepers() << " waits left";
}

TEST_F(MainWindowTest, RouteChangesReloadTheStarredAndRecentPanesAndOpenTheLog)
{
    MainWindowModel &w = makeWindow();
    paneCalls.clear();
    w.setRoute(SidebarRoute::starred);
    settle();
    w.setRoute(SidebarRoute::recentUpload);
    settle();
    w.setRoute(SidebarRoute::allFiles);
    settle();
    w.setRoute(SidebarRoute::starred);
    settle();
    // Each entry to a starred or recent route reloads its pane, the second visit to starred
    // included. Going to all files adds no reload; revalidations do not match the filter.
    EXPECT_EQ(paneCalls.filter("reload"),
              QStringList({"reload starred refresh", "reload recentUpload refresh", "reload starred refresh"}));
    w.setRoute(SidebarRoute::recentOperation);
    EXPECT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("life/recent_operations")).size() == 1; }));
    EXPECT_EQ(requestsTo(QStringLiteral("calendar/recent_operations_getoption")).size(), 1u);
    // The cloud-download page's view-file action shows the folder in all files.
    w.setRoute(SidebarRoute::cloudDownload);
    // Asserted before the call, since an unset callback could not be called.
    ASSERT_TRUE(bool(w.screens().cloudModel()->onViewFile));
    w.screens().cloudModel()->onViewFile(QStringLiteral("77"));
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    EXPECT_TRUE(paneCalls.contains("navigate pane0 77"));
    // So does the recycle bin's location link, and the route reloads the bin.
    w.setRoute(SidebarRoute::recycleBin);
    EXPECT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("/rb")).empty(); }));
    // Called after the bin's request has been seen, so the change of route made by locate does not
    // get ahead of the reload being checked.
    w.screens().recyclePage()->locate(QStringLiteral("78"));
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    EXPECT_TRUE(paneCalls.contains("navigate pane0 78"));
}

TEST_F(MainWindowTest, TheMembersOnlyPromptOpensThePurchaseCentreOnItsActionsTab)
{
    MainWindowModel &w = makeWindow();
    env().setMembershipGuide(MembershipGuideConfig::insufficientSpace(false));
    ASSERT_TRUE(w.membershipGuide().shown());
    // Copied before buy, which empties the guide: reading the anchor afterwards would go through
    // an optional without a value.
    const std::optional<QString> anchor = env().membershipGuide()->primary.anchor;
    w.membershipGuide().buy(true);
    EXPECT_FALSE(env().membershipGuide().has_value());
    EXPECT_EQ(purchaseTabs, std::vector{czk::purchaseTabForAnchor(anchor)});
    env().setMembershipGuide(MembershipGuideConfig::insufficientSpace(false));
    w.membershipGuide().close();
    EXPECT_FALSE(w.membershipGuide().shown());
    // Still the one tab from the purchase above: closing the prompt opens nothing.
    EXPECT_EQ(purchaseTabs.size(), 1u);
}

TEST_F(MainWindowTest, ForcedLogoutActions)
{
    MainWindowModel &w = makeWindow();
    // The services are started by hand so that there is a scheduled renewal for the cancel to
    // stop.
    env().sessionServices().start();
    ASSERT_TRUE(env().sessionServices().isRenewalScheduled());
    env().setSessionKicked(true);
    EXPECT_TRUE(w.sessionKicked());
    // Cancel: the card goes, renewal and push stop, the session and the window stay.
    w.forcedLogoutCancel();
    EXPECT_FALSE(w.sessionKicked());
    EXPECT_FALSE(env().sessionServices().isRenewalScheduled());
    EXPECT_EQ(env().sessionServices().pushConnection(), nullptr);
    EXPECT_TRUE(env().hasSession());

    // Sign in again: signed out, the saved login kept for the login screen.
    storeSavedLogin(kDemoUserId);
    // The cancel cleared the mark and kept the session, so the session is marked as kicked anew to
    // try the other answer.
    env().setSessionKicked(true);
    w.forcedLogoutRelogin();
    settle();
    EXPECT_FALSE(env().sessionKicked());
    EXPECT_FALSE(env().hasSession());
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount).has_value());
}

} // namespace
} // namespace quorvel::test
