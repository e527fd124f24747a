#include "tests/app/mainwindow/MainWindowFixture.h"

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/features/settings/GeneralPreferences.h"
#include "Quorvel/shell/mainwindow/AccountViewModel.h"
#include "Quorvel/foundation/ui/ShareReceiveContext.h"
#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel::test {
namespace {

const QString kSpacePath = QStringLiteral("/files/index_info");
const QString kProfilePath = QStringLiteral("/app/1.0/os_mac/2.3.1/user/base_info");

TEST_F(MainWindowTest, ClipboardDownloadLinksOpenCloudDownloadOncePerChange)
{
    MainWindowModel &w = makeWindow();
    clipboardCount = 1;
    clipboardText = QStringLiteral("  magnet:?xt=urn:btih:abc \n");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.route(), SidebarRoute::cloudDownload);
    EXPECT_EQ(w.screens().cloudModel()->autoAddPrefill(), QStringLiteral("magnet:?xt=urn:btih:abc"));
    EXPECT_EQ(broughtToFront, 1);

    // The same change is examined once; the same link copied again is a new change.
    w.setRoute(SidebarRoute::allFiles);
    w.checkClipboardForLinks();
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    clipboardCount = 2;
    clipboardText = QStringLiteral("ED2K://|file|a.iso|1|0123|/");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.route(), SidebarRoute::cloudDownload);
    EXPECT_EQ(w.screens().cloudModel()->autoAddPrefill(), *clipboardText);

    // Switched off, a download link is tried as a share link and, having none, ignored.
    m_defaults->set(GeneralPreferences::kAutoDetectMagnet.key(), false);
    w.setRoute(SidebarRoute::allFiles);
    clipboardCount = 3;
    clipboardText = QStringLiteral("magnet:?xt=urn:btih:def");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    EXPECT_FALSE(w.shareReceive().context().has_value());

    // Files or pictures without text: nothing, but the change is recorded.
    clipboardCount = 4;
    clipboardText = std::nullopt;
    w.checkClipboardForLinks();
    EXPECT_EQ(w.clipboard().lastChangeCount(), 4);
}

TEST_F(MainWindowTest, ClipboardShareLinksOpenTheReceiveSheet)
{
    MainWindowModel &w = makeWindow();
    clipboardCount = 10;
    clipboardText = QStringLiteral("https://zarn.example/s/sw3abc9?password=ab12");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.shareReceive().context(), (ShareReceiveContext{QStringLiteral("sw3abc9"), QStringLiteral("ab12")}));

    // Another share while the sheet is open: ignored, and not brought back when it closes.
    clipboardCount = 11;
    clipboardText = QStringLiteral("https://zarn.example/s/other12");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.shareReceive().code(), QStringLiteral("sw3abc9"));
    w.shareReceive().dismiss();
    w.checkClipboardForLinks();
    EXPECT_FALSE(w.shareReceive().shown());

    // The program's own copy is skipped.
    ownPasteboardChangeCount() = 12;
    clipboardCount = 12;
    w.checkClipboardForLinks();
    ownPasteboardChangeCount() = -1;
    EXPECT_FALSE(w.shareReceive().shown());

    // Both switches off: nothing reacts, the change is still recorded.
    m_defaults->set(GeneralPreferences::kAutoDetectShareLink.key(), false);
    m_defaults->set(GeneralPreferences::kAutoDetectMagnet.key(), false);
    clipboardCount = 13;
    w.checkClipboardForLinks();
    EXPECT_FALSE(w.shareReceive().shown());
    EXPECT_EQ(w.clipboard().lastChangeCount(), 13);
}

// A share link left on the clipboard is offered once, also across starts, until the clipboard
// has held something else; what is kept of it is a digest, never the link or its access code.
TEST_F(MainWindowTest, AShareLinkIsOfferedOnceUntilTheClipboardHoldsAnother)
{
    const QString link = QStringLiteral("https://zarn.example/s/sw3abc9?password=ab12");
    MainWindowModel &first = makeWindow();
    clipboardCount = 1;
    clipboardText = link;
    first.checkClipboardForLinks();
    ASSERT_TRUE(first.shareReceive().shown());
    first.shareReceive().dismiss();
    const std::optional<QString> kept = m_defaults->string(ClipboardLinkWatch::kLastOfferedShareLink.key());
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->contains(QStringLiteral("sw3abc9")) || kept->contains(QStringLiteral("ab12")));

    // The next start finds it still there: nothing opens; nor when the same link is copied again.
    MainWindowModel &later = makeWindow();
    later.checkClipboardForLinks();
    EXPECT_FALSE(later.shareReceive().shown());
    clipboardCount = 2;
    later.checkClipboardForLinks();
    EXPECT_FALSE(later.shareReceive().shown());

    // Once something else was on the clipboard, the link is offered again.
    clipboardCount = 3;
    clipboardText = QStringLiteral("购物清单");
    later.checkClipboardForLinks();
    clipboardCount = 4;
    clipboardText = link;
    later.checkClipboardForLinks();
    EXPECT_EQ(later.shareReceive().context(), (ShareReceiveContext{QStringLiteral("sw3abc9"), QStringLiteral("ab12")}));
}

TEST_F(MainWindowTest, SignedOutTheClipboardIsNotExamined)
{
    MainWindowModel &w = makeWindow(false);
    clipboardCount = 5;
    clipboardText = QStringLiteral("magnet:?xt=urn:btih:abc");
    w.checkClipboardForLinks();
    EXPECT_EQ(w.clipboard().lastChangeCount(), -1);
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    // After the login the link still on the clipboard is examined.
    logIn();
    w.checkClipboardForLinks();
    EXPECT_EQ(w.route(), SidebarRoute::cloudDownload);
}

TEST_F(MainWindowTest, ClipboardIsWatchedEveryHalfSecondAndAHalf)
{
    MainWindowModel &w = makeWindow();
    updateAnswer = std::nullopt;
    w.windowShown();
    settle();
    clipboardCount = 20;
    clipboardText = QStringLiteral("thunder://QUFodHRwOi8vYS5i");
    advance(1.4);
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
    advance(0.2);
    EXPECT_EQ(w.route(), SidebarRoute::cloudDownload);
}

TEST_F(MainWindowTest, StartupTaskTakesTheHandOffsAndChecksForUpdates)
{
    AppDelegate &delegate = makeDelegate();
    delegate.pendingTorrentURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a.torrent"));
    delegate.pendingDownloadLinks = {QStringLiteral("magnet:?xt=1"), QStringLiteral("ed2k://|file|b|"),
                                     QStringLiteral("thunder://x")};
    updateAnswer = QStringLiteral("9.0.0");
    MainWindowModel &w = makeWindow();
    w.screens().cloudModel()->setAutoAddPrefill(QStringLiteral("earlier"));
    m_log.clear();
    platform::runSync(w.runStartupTask());

    EXPECT_EQ(env().screenServices().account.userInfo()->userId, kDemoUserId);
    EXPECT_TRUE(env().sessionServices().isRenewalScheduled());
    EXPECT_TRUE(w.screens().accountModel()->hasUser());
    EXPECT_TRUE(w.screens().accountModel()->hasSpace());
    EXPECT_EQ(env().screenServices().account.spaceInfo(), w.screens().accountModel()->space());
    EXPECT_TRUE(paneCalls.contains("reload pane0 refresh"));
    settle();
    // The handed torrent was read (it does not exist, so the screen shows why).
    EXPECT_TRUE(w.screens().cloudModel()->errorMessage().value_or(QString()).contains(QStringLiteral("/tmp/a.torrent")));
    EXPECT_FALSE(delegate.pendingTorrentURL.has_value());
    EXPECT_TRUE(delegate.pendingDownloadLinks.isEmpty());
    EXPECT_EQ(w.route(), SidebarRoute::cloudDownload);
    EXPECT_EQ(w.screens().cloudModel()->autoAddPrefill(),
              QStringLiteral("earlier\nmagnet:?xt=1\ned2k://|file|b|\nthunder://x"));
    EXPECT_TRUE(m_log.contains(QStringLiteral("云下载链接交付界面：3 条")));
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(w.autoUpdate().shown());

    // An empty batch does nothing.
    w.setRoute(SidebarRoute::allFiles);
    w.deliverPendingDownloadLinks();
    EXPECT_EQ(w.route(), SidebarRoute::allFiles);
}

// Under the lock the window opens nothing by itself: the update window and a copied share link
// would take the keys typed into the lock field. Both wait for the unlock.
TEST_F(MainWindowTest, UnderTheLockTheUpdateWindowAndACopiedShareWaitForTheUnlock)
{
    makeEnvironment();
    logIn();
    AppLockManager &closed = makeClosedLock();
    updateAnswer = QStringLiteral("9.0.0");
    clipboardCount = 7;
    clipboardText = QStringLiteral("https://zarn.example/s/sw3abc9?password=ab12");
    MainWindowModel &w = makeWindow();
    platform::runSync(w.runStartupTask());
    settle();
    EXPECT_EQ(updateChecks, 1);
    EXPECT_FALSE(w.autoUpdate().shown());
    EXPECT_EQ(w.autoUpdate().check(), nullptr);
    EXPECT_FALSE(w.shareReceive().shown());
    EXPECT_EQ(w.shareReceive().model(), nullptr);
    // The change is left unread, and the timer's ticks under the lock leave it so.
    EXPECT_EQ(w.clipboard().lastChangeCount(), -1);
    w.checkClipboardForLinks();
    EXPECT_EQ(broughtToFront, 0);

    closed.unlock();
    EXPECT_TRUE(w.autoUpdate().shown());
    EXPECT_NE(w.autoUpdate().check(), nullptr);
    EXPECT_EQ(w.shareReceive().context(), (ShareReceiveContext{QStringLiteral("sw3abc9"), QStringLiteral("ab12")}));
    EXPECT_EQ(w.clipboard().lastChangeCount(), 7);

    // A later ask under the lock (the menu's check) waits as well.
    w.autoUpdate().setShown(false);
    closed.start();
    ASSERT_TRUE(closed.isLocked());
    w.autoUpdate().setShown(true);
    EXPECT_FALSE(w.autoUpdate().shown());
    closed.unlock();
    EXPECT_TRUE(w.autoUpdate().shown());
}

TEST_F(MainWindowTest, AutomaticUpdateCheckCases)
{
    struct Case {
        QVariant setting;
        QString offered;
        QString skipped;
        int checks;
        bool sheet;
    };
    const Case cases[] = {
        {QVariant(false), QStringLiteral("9.0"), {}, 0, false},
        {QVariant(QStringLiteral("no")), QStringLiteral("9.0"), {}, 1, true},
        {QVariant(), QStringLiteral("9.0"), QStringLiteral("9.0"), 1, false},
        {QVariant(true), QStringLiteral("9.1"), QStringLiteral("9.0"), 1, true},
        {QVariant(), QString(), {}, 1, false},
        {QVariant(), QStringLiteral("!fail"), {}, 1, false},
    };
    makeEnvironment();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        m_defaults->set(GeneralPreferences::kAutoCheckUpdate.key(), c.setting);
        m_defaults->set(MainWindowModel::kSkippedUpdateVersion.key(), c.skipped.isEmpty() ? QVariant() : c.skipped);
        updateAnswer = c.offered;
        updateChecks = 0;
        MainWindowModel &w = makeWindow();
        platform::runSync(w.autoUpdate().runAutomaticCheck());
        EXPECT_EQ(updateChecks, c.checks);
        EXPECT_EQ(w.autoUpdate().shown(), c.sheet);
    }
}

TEST_F(MainWindowTest, SpaceEventsAreFoldedIntoOneRequestTwoSecondsAfterTheLast)
{
    MainWindowModel &w = makeWindow();
    settle();
    const size_t before = requestsTo(kSpacePath).size();
    // Each of the events that may change the space in use.
    AppEvents &events = env().events();
    const std::function<void()> changes[] = {
        [&] { emit events.uploadDirectorySettled(QStringLiteral("7")); },
        [&] { emit events.extractionCompleted(QStringLiteral("7")); },
        [&] { emit events.shareReceiveSaved(std::nullopt); },
        [&] { emit events.spaceUsageChanged(); },
    };
    for (int i = 0; i < 10; ++i) {
        changes[i % 4]();
        advance(0.1);
    }
    advance(1.8);
    EXPECT_EQ(requestsTo(kSpacePath).size(), before);
    advance(0.2);
    ASSERT_TRUE(waitUntil([&] { return w.screens().accountModel()->hasSpace(); }));
    settle();
    EXPECT_EQ(requestsTo(kSpacePath).size(), before + 1);
    EXPECT_EQ(env().screenServices().account.spaceInfo(), w.screens().accountModel()->space());
}

TEST_F(MainWindowTest, AccountRefreshesKeepOrClearValuesAsTheyFail)
{
    MainWindowModel &w = makeWindow();
    AccountViewModel &account = *w.screens().accountModel();
    // The profile event: the profile, then the space.
    emit env().events().userProfileChanged();
    ASSERT_TRUE(waitUntil([&] { return account.hasUser() && account.hasSpace(); }));
    const auto space = account.space();

    // A failed space refresh keeps the last value, here and in the environment.
    script(kSpacePath, R"({"state": false, "errno": 500, "error": "busy"})", 1, 500);
    platform::runSync(account.refreshSpace());
    EXPECT_EQ(account.space(), space);
    EXPECT_EQ(env().screenServices().account.spaceInfo(), space);

    // A full refresh whose profile fails clears the profile and publishes the new space.
    script(kProfilePath, R"({"state": false, "errno": 500, "error": "busy"})", 1, 500);
    platform::runSync(account.refresh());
    EXPECT_FALSE(account.hasUser());
    EXPECT_TRUE(account.hasSpace());
    // And one whose space fails clears the space shown, never the environment's.
    script(kSpacePath, R"({"state": false, "errno": 500, "error": "busy"})", 1, 500);
    platform::runSync(account.refresh());
    EXPECT_FALSE(account.hasSpace());
    EXPECT_EQ(env().screenServices().account.spaceInfo(), space);
}

TEST_F(MainWindowTest, SpaceRatioAndAlarm)
{
    const struct {
        qint64 used, total;
        double ratio;
        bool alarming;
    } cases[] = {{0, 0, 0, false}, {5, 0, 0, false}, {90, 100, 0.9, false}, {91, 100, 0.91, true}};
    for (const auto &c : cases) {
        czk::SpaceInfo space;
        space.usedBytes = c.used;
        space.totalBytes = c.total;
        EXPECT_DOUBLE_EQ(AccountViewModel::usageRatio(space), c.ratio);
        EXPECT_EQ(AccountViewModel::usageRatio(space) > AccountViewModel::kAlarmRatio, c.alarming);
    }
}

TEST_F(MainWindowTest, AnEventAfterTheWindowWentStartsNoRequest)
{
    makeWindow();
    settle();
    const size_t before = requestsTo(kSpacePath).size();
    emit env().events().spaceUsageChanged();
    m_window.reset();
    advance(3);
    settle();
    EXPECT_EQ(requestsTo(kSpacePath).size(), before);
}

} // namespace
} // namespace quorvel::test
