// The settings screen's rules over a real environment and the stand-in: the preference table's
// reading rules, each page's actions and what they push into the running services, and the
// caches measured and cleared on real folders.
#include "tests/app/settings/SettingsFixture.h"

#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/AppLockPasswordChange.h"
#include "Quorvel/features/security/ForgotLockPasswordModel.h"
#include "Quorvel/features/transfers/FloatingUploadBallController.h"
#include "Quorvel/features/transfers/ShutdownScheduler.h"
#include "Quorvel/foundation/ui/FileChooser.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

// What the preference table says every reader makes of a stored value.
TEST_F(SettingsTest, ThePreferenceTableReadsForeignValuesAsItsDefaults)
{
    using czk::TransferPreferences;
    // A case stores its values, runs its check and has its keys removed again, so no case sees
    // what another stored.
    struct Case {
        const char *what;
        QVariantMap stored;
        std::function<void()> check;
    };
    // Values out of range are not all treated alike. Zero downloads reads as 3 while 9 uploads is
    // held at 5; a cap of 0 reads as 10 MB (10 × 1,048,576 = 10,485,760 bytes) while 500 is held
    // at 200 MB. A cap that is stored but not switched on gives a limit of 0, meaning none.
    const std::vector<Case> cases = {
        {"page size 100", {{"filesPageSize", 100}}, [&] { EXPECT_EQ(effectivePageSize(*m_defaults), 200); }},
        {"page size 30", {{"filesPageSize", 30}}, [&] { EXPECT_EQ(effectivePageSize(*m_defaults), 30); }},
        {"concurrency 0 and 9", {{"maxConcurrentDownloads", 0}, {"maxConcurrentUploads", 9}},
         [&] {
             const auto prefs = TransferPreferences::load(*m_defaults);
             EXPECT_EQ(prefs.maxConcurrentDownloads, 3);
             EXPECT_EQ(prefs.maxConcurrentUploads, 5);
         }},
        {"cap 0 and 500 while limited",
         {{"downloadSpeedLimited", true}, {"downloadSpeedCapMB", 0}, {"uploadSpeedLimited", true}, {"uploadSpeedCapMB", 500}},
         [&] {
             const auto prefs = TransferPreferences::load(*m_defaults);
             EXPECT_EQ(prefs.downloadSpeedLimitBytesPerSec, 10'485'760);
             EXPECT_EQ(prefs.uploadSpeedLimitBytesPerSec, 200 * 1'048'576);
         }},
        {"cap while not limited", {{"downloadSpeedLimited", false}, {"downloadSpeedCapMB", 50}},
         [&] { EXPECT_EQ(TransferPreferences::load(*m_defaults).downloadSpeedLimitBytesPerSec, 0); }},
        {"ball mode x", {{"floatingUploadBallMode", "x"}},
         [&] { EXPECT_EQ(model().transfer()->floatingUploadBallMode(), QStringLiteral("drag")); }},
        {"upload filter with blanks", {{"uploadFilter", " *.tmp ,, a"}},
         [&] { EXPECT_EQ(uploadFilterPatterns(*m_defaults), (QStringList{"*.tmp", "a"})); }},
        {"upload filter empty", {{"uploadFilter", ""}}, [&] { EXPECT_TRUE(uploadFilterPatterns(*m_defaults).isEmpty()); }},
        {"paging mode other", {{"filesPagingMode", "pages"}}, [&] { EXPECT_FALSE(usesPagedFileLists(*m_defaults)); }},
    };
    // The model is made once, before anything is stored, so the ball mode case also shows that the
    // page reads the stored value when asked and not only when it is built.
    makeModel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            m_defaults->set(it.key(), it.value());
        c.check();
        // The checks use EXPECT, so a failing one still reaches this clean-up and the next case
        // starts from unset keys.
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            m_defaults->remove(it.key());
    }
}

TEST_F(SettingsTest, TheCipherSwitchStoredAsTextReadsOn)
{
    // The text is not a boolean, so it does not count as off and the switch reads on. The grey
    // flag beside it is a real boolean and is honoured.
    m_defaults->set(AppEnvironment::kEczarnEnabled.key(), QStringLiteral("false"));
    m_defaults->set(AppEnvironment::kGrayEnvironmentKey, true);
    makeSettingsEnvironment();
    EXPECT_TRUE(env().apiClient().eczarnEnabled());
    EXPECT_TRUE(env().apiClient().grayEnvironment());
    // The first environment is ended before the stored value changes, and a new one is built to
    // pick it up.
    endEnvironment();
    m_defaults->set(AppEnvironment::kEczarnEnabled.key(), false);
    // Both stored values now ask for something else, a real false for the cipher and a grey flag
    // that is still true, yet a release build follows neither.
    makeSettingsEnvironment(true);
    EXPECT_TRUE(env().apiClient().eczarnEnabled()) << "a release build starts in production";
    EXPECT_FALSE(env().apiClient().grayEnvironment());
}

TEST_F(SettingsTest, TheAccountRowAndTheForgetRowFollowTheSession)
{
    // The model starts without a session, so the name is a loading text, the account line is empty
    // and there is no login to forget.
    makeModel();
    EXPECT_EQ(model().panelRaw(), QStringLiteral("general"));
    EXPECT_EQ(model().general()->userName(), QStringLiteral("加载中…"));
    EXPECT_TRUE(model().general()->accountNumber().isEmpty()) << "no session, no account line";
    model().general()->pageShown();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(model().general()->canForgetSavedLogin());

    // The saved login belongs to the next user id, so the row must stay unavailable although
    // something is stored.
    storeSavedLogin(kDemoUserId + 1);
    logIn();
    EXPECT_EQ(model().general()->accountNumber(), QString::number(kDemoUserId));
    model().general()->pageShown();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(model().general()->canForgetSavedLogin()) << "another user's saved login";
    // With the matching id stored, pageShown has to run again, as it is what looks the saved login
    // up.
    storeSavedLogin(kDemoUserId);
    model().general()->pageShown();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(model().general()->canForgetSavedLogin());

    // With the check box on, the confirmation comes first; "取消" keeps everything.
    model().general()->setForgetSavedLogin(true);
    // Answer 0 is the cancel button: the alert is recorded but the session stays. The same logout
    // with answer 1 below goes through.
    alertAnswers = {0};
    model().general()->logout();
    ASSERT_TRUE(idle());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("退出登录并删除本机登录信息？"));
    EXPECT_TRUE(env().hasSession());
    alertAnswers = {1};
    model().general()->logout();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(waitUntil([&] { return !env().hasSession(); }));
    // The keychain is allowed to settle before it is read, since the removal may still be under
    // way when the session has already ended.
    settleKeychain();
    EXPECT_FALSE(keychainItem(AppEnvironment::kSavedLoginAccount).has_value()) << "the saved login went";
}

TEST_F(SettingsTest, LogoutWithoutTheCheckBoxKeepsTheSavedLogin)
{
    storeSavedLogin(kDemoUserId);
    makeSettingsEnvironment();
    logIn();
    makeModel();
    // Without the check box nothing is deleted, so no confirmation is shown and the session ends
    // directly.
    model().general()->logout();
    EXPECT_TRUE(waitUntil([&] { return !env().hasSession(); }));
    EXPECT_TRUE(alerts.empty());
    settleKeychain();
    EXPECT_TRUE(keychainItem(AppEnvironment::kSavedLoginAccount).has_value());
}

TEST_F(SettingsTest, GeneralSwitchesActAtOnce)
{
    makeModel();
    // A refused login item turns back off, without a message.
    m_loginItem->refuses = true;
    QSignalSpy launch(model().general(), &SettingsGeneral::launchAtLoginChanged);
    model().general()->setLaunchAtLogin(true);
    EXPECT_FALSE(model().general()->launchAtLogin());
    // The double logs the attempt even though it refuses it, which proves that the switch was
    // tried and then fell back.
    EXPECT_EQ(m_loginItem->requests, QList<bool>{true});
    EXPECT_TRUE(alerts.empty());
    m_loginItem->refuses = false;
    model().general()->setLaunchAtLogin(true);
    EXPECT_TRUE(model().general()->launchAtLogin());
    EXPECT_TRUE(m_defaults->boolValue(SettingsGeneral::kLaunchAtLoginKey));

    // Choosing 30 stores it and announces the paging change once.
    int notices = 0;
    // The connection is tied to this local object. It is destroyed before the counter, so the
    // handler cannot write to a counter that is gone.
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::filesPagingSettingsChanged, &receiver, [&] { ++notices; });
    model().general()->setFilesPageSize(30);
    EXPECT_EQ(m_defaults->integer(FileListPreferences::kPageSizeKey), 30);
    EXPECT_EQ(notices, 1);
    // Writing to the defaults directly goes round the setter, as another writer would. The page
    // shows 200 for a size it does not offer, matching what the file lists use.
    m_defaults->set(FileListPreferences::kPageSizeKey, 100);
    EXPECT_EQ(model().general()->filesPageSize(), 200) << "shown as 默认（200）";
    EXPECT_EQ(model().general()->pageSizeChoices().first().toMap().value("label"), QStringLiteral("默认（200）"));
}

TEST_F(SettingsTest, EnglishChangesTheLanguageCookieBeforeTheLanguage)
{
    makeSettingsEnvironment();
    logIn();
    makeModel();
    // The cookie is sampled inside the language signal. Reading it after setLanguage would show
    // the same value in either order and prove nothing.
    QString cookieWhenSwitched;
    QObject::connect(m_localization.get(), &LocalizationManager::languageChanged, &model(), [&] {
        cookieWhenSwitched = env().session()->cookies.at(QStringLiteral("zarn_lang"));
    });
    model().general()->setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m_localization->language(), QStringLiteral("en"));
    EXPECT_EQ(cookieWhenSwitched, QStringLiteral("en"));
}

TEST_F(SettingsTest, TransferPreferencesReachTheEnginesAndTheBall)
{
    makeModel();
    // Both values are written directly to the defaults, and shown() is what carries them into the
    // running services: 9 downloads become 5 and the unknown ball mode becomes the dragging one.
    m_defaults->set(QStringLiteral("maxConcurrentDownloads"), 9);
    m_defaults->set(QStringLiteral("floatingUploadBallMode"), QStringLiteral("x"));
    model().shown();
    EXPECT_EQ(env().downloadEngine().maxConcurrent(), 5);
    EXPECT_EQ(env().floatingUploadBall().mode(), FloatingBallDisplayMode::whileDragging);

    // From here the setters are used, and the engines follow without another shown().
    model().transfer()->setMaxDownload(4);
    EXPECT_EQ(env().downloadEngine().maxConcurrent(), 4);
    model().transfer()->setMaxUpload(2);
    EXPECT_EQ(env().uploadEngine().maxConcurrent(), 2);
    model().transfer()->setDownloadIntegrityCheckEnabled(false);
    EXPECT_FALSE(env().downloadEngine().integrityCheckEnabled());

    // A cap typed 0 stores 1, 350 stores 200; while unlimited the engines get no limit.
    model().transfer()->setSpeedCapMB(0);
    // The typed 0 is raised to 1 before it is stored, but the engine keeps 0, its value for no
    // limit, until the switch goes on. Then 1 MB becomes 1,048,576 bytes per second.
    EXPECT_EQ(m_defaults->integer(QStringLiteral("downloadSpeedCapMB")), 1);
    EXPECT_EQ(env().downloadEngine().speedLimitBytesPerSec(), 0);
    model().transfer()->setSpeedLimited(true);
    EXPECT_EQ(env().downloadEngine().speedLimitBytesPerSec(), 1'048'576);
    // The upload side is set the other way out of range: 350 is stored as 200, which gives the
    // engine 209,715,200 bytes per second.
    model().transfer()->setUploadSpeedCapMB(350);
    model().transfer()->setUploadSpeedLimited(true);
    EXPECT_EQ(m_defaults->integer(QStringLiteral("uploadSpeedCapMB")), 200);
    EXPECT_EQ(env().uploadEngine().speedLimitBytesPerSec(), 200 * 1'048'576);
    // A 0 that did not come through the setter is seen in two ways: the field shows 1, while the
    // engine uses the preference table's 10 MB. Keep this in mind when changing either reader.
    m_defaults->set(QStringLiteral("downloadSpeedCapMB"), 0);
    EXPECT_EQ(model().transfer()->speedCapMB(), 1) << "another writer's 0 shows as 1";
    model().transfer()->applySpeedLimits();
    EXPECT_EQ(env().downloadEngine().speedLimitBytesPerSec(), 10'485'760);

    // The ball's own menu turns it off: the picker shows "不显示".
    model().transfer()->setFloatingUploadBallMode(QStringLiteral("always"));
    EXPECT_EQ(m_defaults->string(FloatingUploadBallController::kMode.key()), QStringLiteral("always"));
    // The spy starts after the mode was set to always, so it only counts what hiding the ball
    // brings about. At least one signal is required, not exactly one.
    QSignalSpy changed(model().transfer(), &SettingsTransfer::preferencesChanged);
    env().floatingUploadBall().hidePermanently();
    EXPECT_EQ(model().transfer()->floatingUploadBallMode(), QStringLiteral("off"));
    EXPECT_GE(changed.count(), 1);
}

TEST_F(SettingsTest, TheShutdownSwitchesExcludeEachOtherAndNeedTheSystem)
{
    makeModel();
    // The first argument picks the switch, true for always and false for once, and the second its
    // new state. Turning one on first asks the system, so the test waits before looking.
    model().transfer()->setShutdownSwitch(true, true);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(model().transfer()->shutdownAlways());
    model().transfer()->setShutdownSwitch(false, true);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(model().transfer()->shutdownOnce());
    EXPECT_FALSE(model().transfer()->shutdownAlways()) << "one on turns the other off";
    model().transfer()->setShutdownSwitch(false, false);
    EXPECT_FALSE(model().transfer()->shutdownOnce());
    // Two probes belong to the two times a switch was turned on; the turning off in between added
    // none.
    EXPECT_EQ(m_power->probes, 2) << "turning off asks nothing";

    // With the system refusing, the switch must not stay on, and the user is told why by a single
    // alert.
    m_power->allows = false;
    model().transfer()->setShutdownSwitch(true, true);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(model().transfer()->shutdownAlways());
    EXPECT_FALSE(model().transfer()->shutdownOnce());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("无法自动关机"));
    EXPECT_TRUE(alerts[0].message.text().contains(QStringLiteral("logind"))) << alerts[0].message.text().toStdString();
    EXPECT_EQ(alerts[0].buttons.size(), 1) << "nothing to open: only 好";
}

// Stands in for the file dialog. An unset answer is a cancelled dialog, and a list is what the
// user picked.
class ScriptedChooser : public FileChooser {
public:
    std::optional<QList<QUrl>> answer;
    QCoro::Task<std::optional<QList<QUrl>>> choose(FileChooserRequest, platform::CancelToken) override
    {
        std::optional<QList<QUrl>> reply = answer;
        co_return reply;
    }
};

TEST_F(SettingsTest, TheDownloadFolderAndItsRestore)
{
    makeSettingsEnvironment();
    auto chooser = std::make_shared<ScriptedChooser>();
    makeModel();
    // The chooser is the model's own seam: a new model with it.
    SettingsViewModel::Dependencies d;
    d.localization = m_localization.get();
    d.loginItem = m_loginItem;
    d.fileChooser = chooser;
    d.presentAlert = [](Alert, SheetHost::Over) -> QCoro::Task<std::optional<int>> { co_return std::nullopt; };
    SettingsViewModel settings(settingsServices(env()), std::move(d));
    EXPECT_FALSE(settings.transfer()->hasChosenDownloadDirectory());

    // The answer is still unset, so the choice is cancelled and the folder must remain the default
    // one.
    settings.transfer()->chooseDownloadDirectory(); // cancelled
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_FALSE(settings.transfer()->hasChosenDownloadDirectory());

    const QString chosen = m_folder.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    chooser->answer = QList<QUrl>{QUrl::fromLocalFile(chosen)};
    settings.transfer()->chooseDownloadDirectory();
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_TRUE(settings.transfer()->hasChosenDownloadDirectory());
    // The model reports the canonical path, so the expected value is resolved as well; a temporary
    // folder reached through a symbolic link would otherwise compare as different.
    EXPECT_EQ(settings.transfer()->downloadDirectory(), QFileInfo(chosen).canonicalFilePath());
    // The reset takes effect within the call, so there is no wait. The folder reported falls back
    // to the environment's own downloads folder.
    settings.transfer()->resetDownloadDirectory();
    EXPECT_FALSE(settings.transfer()->hasChosenDownloadDirectory());
    EXPECT_EQ(settings.transfer()->downloadDirectory(), QFileInfo(m_downloads).canonicalFilePath());
}

TEST_F(SettingsTest, TheFilterEditorStoresWhatWasTyped)
{
    makeModel();
    EXPECT_EQ(model().transfer()->uploadFilter(), QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini"));
    sheetAnswers = {std::nullopt};
    model().transfer()->editUploadFilter();
    ASSERT_TRUE(idle());
    // The filter shown to the user is a default, so comparing texts could not tell a cancelled
    // edit from one that stored the same words. Asking whether a value is stored can.
    EXPECT_FALSE(m_defaults->hasStoredValue(kUploadFilter.key())) << "cancelled";
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].properties.value("text"), QStringLiteral(".DS_Store,Thumbs.db,Desktop.ini"));

    // The text is stored exactly as typed, with its blanks, empty entry and line break; tidying
    // happens only when the patterns are read. Splitting at the commas leaves .ds_store and a
    // second pattern that still contains the line break.
    sheetAnswers = {QVariant(QStringLiteral(" .ds_store ,, *.log\nx"))};
    model().transfer()->editUploadFilter();
    ASSERT_TRUE(idle());
    EXPECT_EQ(m_defaults->string(kUploadFilter.key()), QStringLiteral(" .ds_store ,, *.log\nx"));
    const QStringList patterns = uploadFilterPatterns(*m_defaults);
    EXPECT_FALSE(matchesUploadFilter(QStringLiteral("/a/.DS_Store"), patterns)) << "case matters";
    // The second pattern is *.log followed by a line break and x, so a name ending in .log does
    // not match it.
    EXPECT_FALSE(matchesUploadFilter(QStringLiteral("/a/b.log"), patterns)) << "a line break joins two entries";
}

TEST_F(SettingsTest, TheNotificationCheckShowsOneGuide)
{
    using Auth = NotificationSettings::Authorization;
    struct Case {
        const char *what;
        NotificationSettings settings;
        bool soundTest;
        NotificationGuide guide;
    };
    // Only one guide comes out of each combination. Banners go before sound when both are off, and
    // sound matters only if the caller asked for the sound test.
    const Case cases[] = {
        {"authorised", {}, true, NotificationGuide::none},
        {"sound off, not asked", {.soundEnabled = false}, false, NotificationGuide::none},
        {"sound off", {.soundEnabled = false}, true, NotificationGuide::sound},
        {"banners and sound off", {.bannersEnabled = false, .soundEnabled = false}, true, NotificationGuide::banner},
        {"no service", {.authorization = Auth::denied}, false, NotificationGuide::denied},
        {"failing service", {.authorization = Auth::refused}, true, NotificationGuide::refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notificationGuide(c.settings, c.soundTest), c.guide);
    }

    makeModel();
    // The switch is stored as off first, so that turning it on is a real change and sets off the
    // check.
    m_defaults->set(QStringLiteral("notifyDone"), false);
    m_notificationSettings->answer = {.soundEnabled = false};
    model().notifySecurity()->setNotifyDone(true);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(alerts.empty()) << "the sound is looked at only while it is on";
    // Answer 1 presses the button that opens the system's settings, which is why a command is
    // expected in started below. GNOME's program is used because the fixture names that desktop.
    alertAnswers = {1};
    model().notifySecurity()->setNotifySound(true);
    ASSERT_TRUE(idle());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("开启系统通知"));
    EXPECT_EQ(alerts[0].message.text(), notificationGuideText(NotificationGuide::sound));
    EXPECT_EQ(started, QStringList{QStringLiteral("gnome-control-center notifications")});
    model().notifySecurity()->setNotifySound(false);
    // The two reads come from turning on the finished notice and then the sound. Turning the sound
    // off leaves the count as it was.
    EXPECT_EQ(m_notificationSettings->reads, 2) << "turning off checks nothing";
    EXPECT_FALSE(model().notifySecurity()->notifySound());
}

TEST_F(SettingsTest, NotificationSettingsOpenTheDesktopsPane)
{
    QStringList tried;
    bool firstWorks = false;
    // The attempt is listed before the result is decided, so with firstWorks false the first start
    // fails and the second, when the list holds two entries, succeeds.
    const ProgramStarter start = [&](const QString &program, const QStringList &arguments) {
        tried << (QStringList{program} + arguments).join(QLatin1Char(' '));
        return firstWorks || tried.size() > 1;
    };
    // The desktop is named by a colon-separated list and still counts as GNOME. The panel is tried
    // first, then the same program without an argument.
    EXPECT_TRUE(openNotificationSettings(QStringLiteral("ubuntu:GNOME"), start));
    EXPECT_EQ(tried, (QStringList{"gnome-control-center notifications", "gnome-control-center"}));
    tried.clear();
    firstWorks = true;
    EXPECT_TRUE(openNotificationSettings(QStringLiteral("KDE"), start));
    EXPECT_EQ(tried, QStringList{"systemsettings kcm_notifications"});
    tried.clear();
    // A desktop without a known settings program gives false and starts nothing.
    EXPECT_FALSE(openNotificationSettings(QStringLiteral("sway"), start));
    EXPECT_TRUE(tried.isEmpty());
}

TEST_F(SettingsTest, TheLockSwitchGoesThroughItsSheets)
{
    makeSettingsEnvironment();
    // The lock is declared before the model that points to it, so it is destroyed after that
    // model.
    AppLockManager lock(*m_defaults, {m_clock, &env().keychainQueue(), QDBusConnection::sessionBus()});
    makeModel();
    // The model of the screen with the lock, as the main window makes it.
    SettingsViewModel::Dependencies d;
    d.localization = m_localization.get();
    d.loginItem = m_loginItem;
    d.lock = &lock;
    // One answer for each of the four requests below, in order: set cancelled, set done, disable
    // failed, disable done. A request added to the test needs its own entry here.
    std::deque<bool> answers{false, true, false, true};
    QList<bool> enabling;
    d.presentSheet = [&](QUrl url, QVariantMap properties, SheetHost::Over) -> QCoro::Task<std::optional<QVariant>> {
        // The same sheet serves both directions, and the enabling property tells it which one is
        // wanted.
        EXPECT_EQ(url, QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockPasswordChangeSheet.qml")));
        enabling << properties.value(QStringLiteral("enabling")).toBool();
        const bool answer = answers.front();
        answers.pop_front();
        co_return QVariant(answer);
    };
    SettingsViewModel settings(settingsServices(env()), std::move(d));

    // A cancelled set sheet leaves the lock off and the idle monitor as it was.
    settings.notifySecurity()->requestAppLock(true);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_FALSE(settings.notifySecurity()->appLock());
    // The auto-lock picker is inert while the lock is off.
    settings.notifySecurity()->setAutoLock(QStringLiteral("5"));
    EXPECT_EQ(settings.notifySecurity()->autoLock(), QStringLiteral("never"));

    // The scripted sheet only returns an answer and sets no password, so the password is stored
    // here before the sheet reports success.
    ASSERT_TRUE(run(lock.setPassword(QStringLiteral("1234"))));
    settings.notifySecurity()->requestAppLock(true);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_TRUE(settings.notifySecurity()->appLock());
    settings.notifySecurity()->setAutoLock(QStringLiteral("5"));
    EXPECT_EQ(settings.notifySecurity()->autoLock(), QStringLiteral("5"));
    // The idle monitor runs only while there is a time to wait for: choosing 5 starts it and
    // choosing never stops it, with the lock still on.
    EXPECT_TRUE(lock.isIdleMonitorRunning());
    settings.notifySecurity()->setAutoLock(QStringLiteral("never"));
    EXPECT_FALSE(lock.isIdleMonitorRunning());

    // Turning it off asks for the current password: a failed sheet keeps the lock on.
    settings.notifySecurity()->requestAppLock(false);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_TRUE(settings.notifySecurity()->appLock());
    // The fourth answer is a success, so this second attempt does turn the lock off.
    settings.notifySecurity()->requestAppLock(false);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_FALSE(settings.notifySecurity()->appLock());
    EXPECT_EQ(enabling, (QList<bool>{true, true, false, false}));
    EXPECT_EQ(settings.notifySecurity()->autoLockChoices().size(), 13);
}

// Asked from the disable sheet, the forgotten password opens its own sheet over that one, with the
// model that removes the lock's password once the account is proven; only its success turns the
// switch off.
TEST_F(SettingsTest, AForgottenLockPasswordOpensItsSheetOverTheDisableSheet)
{
    makeSettingsEnvironment();
    AppLockManager lock(*m_defaults, {m_clock, &env().keychainQueue(), QDBusConnection::sessionBus()});
    makeModel();
    SettingsViewModel::Dependencies d;
    d.localization = m_localization.get();
    d.loginItem = m_loginItem;
    d.lock = &lock;
    // Left unset, this stands for a dismissed forgotten-password sheet; the second half of the
    // test sets it to true.
    std::optional<QVariant> forgotAnswer;
    std::optional<ForgotLockPasswordModel::Purpose> purpose;
    const QObject *over = nullptr;
    // A plain object is enough, as it is only compared by address to show which sheet the new one
    // was opened over.
    QObject disableSheet;
    // One callback plays both sheets and tells them apart by URL. It is entered a second time,
    // from within the first call, when the disable sheet asks for the forgotten-password one.
    d.presentSheet = [&](QUrl url, QVariantMap properties, SheetHost::Over asked) -> QCoro::Task<std::optional<QVariant>> {
        if (url == QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockPasswordChangeSheet.qml"))) {
            // The disable sheet shows and its user asks for the forgotten-password sheet; the sheet
            // succeeds when the change reports the password removed.
            EXPECT_FALSE(properties.value(QStringLiteral("enabling")).toBool());
            auto *change = properties.value(QStringLiteral("change")).value<AppLockPasswordChange *>();
            EXPECT_NE(change, nullptr);
            if (!change)
                co_return std::nullopt;
            // The spy has to exist before the request is made. It is read straight after it
            // without waiting, which works because the inner scripted sheet answers without
            // suspending.
            QSignalSpy removed(change, &AppLockPasswordChange::removedByForgottenPassword);
            change->forgotPassword(&disableSheet);
            co_return removed.isEmpty() ? std::nullopt : std::optional<QVariant>(true);
        }
        EXPECT_EQ(url, QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockForgotPasswordSheet.qml")));
        if (auto *model = qobject_cast<ForgotLockPasswordModel *>(properties.value(QStringLiteral("model")).value<QObject *>()))
            purpose = model->purpose();
        // This records the object that the second sheet was asked to open over, to be compared
        // with the disable sheet afterwards.
        over = asked.from();
        co_return forgotAnswer;
    };
    SettingsViewModel settings(settingsServices(env()), std::move(d));
    // The lock is switched on directly in the defaults; no password is needed, since no sheet here
    // checks one.
    m_defaults->set(AppLock::kEnabled.key(), true);

    // The forgotten-password sheet dismissed: the lock stays on.
    settings.notifySecurity()->requestAppLock(false);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_EQ(purpose, ForgotLockPasswordModel::Purpose::disable);
    EXPECT_EQ(over, &disableSheet);
    EXPECT_TRUE(settings.notifySecurity()->appLock());

    // The same request now ends in success: the inner sheet returns true, the change reports the
    // removal, and the outer sheet passes true back to the switch.
    forgotAnswer = QVariant(true);
    settings.notifySecurity()->requestAppLock(false);
    ASSERT_TRUE(waitUntil([&] { return settings.isIdle(); }));
    EXPECT_FALSE(settings.notifySecurity()->appLock());
}

TEST_F(SettingsTest, TheHiddenSectionAndTheEnvironmentSwitches)
{
    makeSettingsEnvironment();
    logIn();
    makeModel();
    EXPECT_EQ(model().about()->versionLine(), QStringLiteral("版本 2.3.1 (Build 77)"));
    // Four taps are one too few; the fifth, below, brings out the hidden section.
    for (int tap = 0; tap < 4; ++tap)
        model().about()->registerLogoTap();
    EXPECT_FALSE(model().about()->showEnvSwitch());
    model().about()->registerLogoTap();
    EXPECT_TRUE(model().about()->showEnvSwitch());
    // The rows are a copy of the state at this moment, so after a switch changes they are fetched
    // again.
    const QVariantList rows = model().about()->diagnosticRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].toMap().value("subtitle"), QStringLiteral("当前环境：生产"));
    EXPECT_EQ(rows[2].toMap().value("subtitle"), QStringLiteral("当前网络：外网（.zarn.example）"));
    EXPECT_EQ(rows[5].toMap().value("id"), QStringLiteral("audioLog"));
    EXPECT_TRUE(rows[5].toMap().value("reveals").toBool());
    EXPECT_FALSE(rows[0].toMap().value("reveals").toBool());

    model().about()->setDiagnosticSwitch(QStringLiteral("gray"), true);
    EXPECT_TRUE(m_defaults->boolValue(AppEnvironment::kGrayEnvironmentKey));
    EXPECT_EQ(model().about()->diagnosticRows()[0].toMap().value("subtitle"), QStringLiteral("当前环境：灰度"));
    EXPECT_EQ(model().about()->diagnosticRows()[0].toMap().value("tone"), QStringLiteral("orange"));
    // The next request carries the grey cookie, in the same session.
    const size_t before = service().requests().size();
    run(env().screenServices().account.refreshUserInfo());
    const std::vector<LoggedRequest> requests = service().requests();
    QStringList seen;
    bool grey = false;
    for (size_t i = before; i < requests.size(); ++i) {
        seen << requests[i].path + QLatin1Char(' ') + QString::fromUtf8(requests[i].header("Cookie"));
        // One request with the cookie is enough. The list in seen serves only as the message
        // should none carry it.
        grey = grey || requests[i].header("Cookie").contains("PLANKTORUS=1");
    }
    EXPECT_TRUE(grey) << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(env().hasSession());

    model().about()->setDiagnosticSwitch(QStringLiteral("eczarn"), false);
    EXPECT_FALSE(env().apiClient().eczarnEnabled());
    // The stored value must be a real boolean false, because a text saying false would read as on
    // at the next start.
    EXPECT_EQ(m_defaults->object(AppEnvironment::kEczarnEnabled.key()), QVariant(false));
    model().about()->setDiagnosticSwitch(QStringLiteral("videoLog"), true);
    EXPECT_TRUE(m_defaults->boolValue(czk::kPlayerDiagLogEnabled.key()));
    model().about()->revealLog(QStringLiteral("videoLog"));
    // Either call of the workspace will do, as long as there is exactly one.
    ASSERT_EQ(m_workspace->opened.size() + m_workspace->revealed.size(), 1) << "a log not yet written opens its folder";
}

TEST_F(SettingsTest, AReleaseBuildShowsNoEnvironmentRows)
{
    makeModel(true);
    // The same five taps open the section in a release build, but with three rows in place of six,
    // the first of them the failure log.
    for (int tap = 0; tap < 5; ++tap)
        model().about()->registerLogoTap();
    const QVariantList rows = model().about()->diagnosticRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap().value("id"), QStringLiteral("failureLog"));
    // Hiding the row is not the only barrier: setting the switch by its name has no effect on the
    // client either.
    model().about()->setDiagnosticSwitch(QStringLiteral("gray"), true);
    EXPECT_FALSE(env().apiClient().grayEnvironment());
}

TEST_F(SettingsTest, TheVersionPageIsAskedForOnceAtATime)
{
    makeSettingsEnvironment();
    logIn();
    makeModel();
    const auto asked = [&] { return requestsTo(QStringLiteral("/api/getVersionAbout")).size(); };
    model().about()->showVersionAbout();
    // This press comes while the first request is still out, so it must add neither a request nor
    // a window.
    model().about()->showVersionAbout();
    EXPECT_TRUE(model().about()->loadingVersionAbout());
    ASSERT_TRUE(idle());
    EXPECT_EQ(asked(), 1u);
    ASSERT_EQ(webWindows.size(), 1u);
    EXPECT_EQ(webWindows[0].title, QStringLiteral("版本介绍"));
    EXPECT_FALSE(webWindows[0].cookies.empty()) << "the session's cookies go with it";

    // The scripted path contains the version that the fixture passes in, so both must change
    // together.
    script(QStringLiteral("/1/pc/2.3.1/api/getVersionAbout"), R"({"state":1,"data":{"go_url":""}})");
    model().about()->showVersionAbout();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(model().about()->loadingVersionAbout()) << "the button is enabled again";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("版本介绍"));
    EXPECT_EQ(alerts[0].message.text(), QStringLiteral("获取版本介绍失败"));

    // The first call is given something that is no web address and opens nothing, so the count of
    // two is the version page and the privacy page. The latter's path is completed with the site's
    // address.
    model().about()->openWebPage(QStringLiteral("not a link"), QStringLiteral("x"));
    model().about()->openSitePage(QStringLiteral("/privacy.html"), QStringLiteral("隐私政策"));
    ASSERT_EQ(webWindows.size(), 2u);
    EXPECT_EQ(webWindows[1].url, QUrl(QStringLiteral("https://www.zarn.example/privacy.html")));
}

TEST_F(SettingsTest, CachesAreMeasuredOnDiskAndClearedButTheVideoInUse)
{
    makeModel();
    // Sizes are unknown until the page is shown, so a placeholder stands there; after the
    // measuring, missing folders count as zero bytes and not as an error.
    EXPECT_EQ(model().caches()->videoCacheText(), QStringLiteral("计算中…"));
    EXPECT_EQ(model().caches()->totalCacheText(), QStringLiteral("计算中…"));
    model().general()->pageShown();
    ASSERT_TRUE(idle());
    EXPECT_EQ(model().caches()->videoCacheText(), QStringLiteral("0B")) << "missing folders";
    EXPECT_EQ(model().caches()->totalCacheText(), QStringLiteral("0B"));

    const QString playing = writeFile(QStringLiteral("VideoStreamCache/aaaaaaaaaaaaaaaa.cache"), 65536);
    writeFile(QStringLiteral("VideoStreamCache/aaaaaaaaaaaaaaaa.cache.map"), 4096);
    writeFile(QStringLiteral("VideoStreamCache/bbbbbbbbbbbbbbbb.cache"), 262144);
    writeFile(QStringLiteral("VideoStreamCache/.hidden"), 262144);
    writeFile(QStringLiteral("tmp/unpacked/book.xhtml"), 131072);
    writeFile(QStringLiteral("PlayerZarn/old.bin"), 8192);
    // The claim marks this file as belonging to a playing session, and clearing must then pass
    // over it and its map.
    ASSERT_TRUE(czk::StreamCacheMaintenance::claimSessionCache(playing).has_value());
    model().general()->pageShown();
    ASSERT_TRUE(idle());
    const qint64 video = *model().caches()->videoCacheBytes();
    // The three visible files add up to 331,776 bytes. The result is given a range because space
    // taken on disk can exceed the length of a file; the upper bound, 593,920, is what adding the
    // hidden file would reach.
    EXPECT_GE(video, 65536 + 4096 + 262144);
    EXPECT_LT(video, 65536 + 4096 + 262144 * 2) << "hidden files do not count";
    // The temporary size covers two folders, tmp and PlayerZarn: 131,072 + 8,192 = 139,264 bytes
    // at least.
    EXPECT_GE(*model().caches()->tmpCacheBytes(), 131072 + 8192);

    // The first answer confirms the clearing and the second dismisses its result. Had the press
    // behind the alert been accepted, further alerts would appear in the count below.
    alertAnswers = {1, 0};
    // Pressed while the confirmation is up: nothing. (The clearing itself may end before this
    // call returns on a busy machine, so a press after it proves nothing.)
    whileAlertShows = [&](const Alert &shown) {
        if (shown.title.text() == QStringLiteral("清理视频播放缓存？"))
            model().caches()->requestCacheClear(QStringLiteral("all"));
    };
    model().caches()->requestCacheClear(QStringLiteral("video"));
    // The hook is removed here because the next video clearing shows an alert with the same title
    // and would set it off again.
    whileAlertShows = {};
    ASSERT_TRUE(idle());
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("清理视频播放缓存？"));
    EXPECT_EQ(alerts[1].title.text(), QStringLiteral("清理完成"));
    EXPECT_TRUE(alerts[1].message.text().startsWith(QStringLiteral("已释放 ")));
    EXPECT_TRUE(QFile::exists(playing));
    EXPECT_TRUE(QFile::exists(playing + QStringLiteral(".map")));
    EXPECT_FALSE(QFile::exists(QDir(m_caches).filePath(QStringLiteral("VideoStreamCache/bbbbbbbbbbbbbbbb.cache"))));
    // The hidden file was left out of the size but is still deleted with the rest.
    EXPECT_FALSE(QFile::exists(QDir(m_caches).filePath(QStringLiteral("VideoStreamCache/.hidden"))));
    EXPECT_GE(*model().caches()->videoCacheBytes(), 65536) << "the playing video's size remains";
    EXPECT_FALSE(model().caches()->cacheClearedMessage().has_value()) << "\"好\" dismissed it";
    EXPECT_EQ(webClears, 0);

    // Nothing left to free: the clearing says so; "取消" measures nothing again.
    alertAnswers = {1, 0};
    // Only the claimed video is left in this folder, so the clearing finds nothing it may remove.
    model().caches()->requestCacheClear(QStringLiteral("video"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(alerts.back().message.text(), QStringLiteral("没有可清理的缓存"));
    alertAnswers = {0};
    model().caches()->requestCacheClear(QStringLiteral("tmp"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(QFile::exists(QDir(m_caches).filePath(QStringLiteral("PlayerZarn/old.bin"))));

    // Everything: the temporary folders empty (the program's own, never the shared one) and
    // the web caches go; the video in use stays.
    const QString shared = QDir::temp().filePath(QStringLiteral("quorvel-settings-test-shared"));
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    QFile(shared).open(QIODevice::WriteOnly);
    alertAnswers = {1, 0};
    model().caches()->requestCacheClear(QStringLiteral("all"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(webClears, 1);
    EXPECT_FALSE(QFile::exists(QDir(m_caches).filePath(QStringLiteral("tmp/unpacked"))));
    EXPECT_FALSE(QFile::exists(QDir(m_caches).filePath(QStringLiteral("PlayerZarn/old.bin"))));
    EXPECT_TRUE(QFile::exists(shared));
    QFile::remove(shared);
    EXPECT_TRUE(QFile::exists(playing));
    // The claim is given back and queued maintenance is waited for, so that no background run is
    // still using these folders when TearDown changes the configuration.
    czk::StreamCacheMaintenance::releaseSessionCache(playing);
    czk::StreamCacheMaintenance::waitForQueuedRuns();
}

TEST_F(SettingsTest, APressDuringAClearingDoesNothing)
{
    makeModel();
    // This gives the clearing something to remove.
    writeFile(QStringLiteral("tmp/a.bin"), 65536);
    // Pressed while the clearing runs (its web step is on the main thread, mid-way).
    QString scopeDuring;
    // The hook is called from the web step of the clearing, so the scope it records is the one in
    // progress. Both presses arrive while that scope is set.
    duringWebClear = [&] {
        scopeDuring = model().caches()->clearingScopeRaw();
        model().caches()->requestCacheClear(QStringLiteral("video"));
        model().caches()->requestCacheClear(QStringLiteral("all"));
    };
    // Two answers cover the one confirmation and the one result. An accepted press would show up
    // as a third alert.
    alertAnswers = {1, 0};
    model().caches()->requestCacheClear(QStringLiteral("all"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(scopeDuring, QStringLiteral("all"));
    ASSERT_EQ(alerts.size(), 2u) << "one confirmation, one result";
    EXPECT_EQ(alerts[0].title.text(), QStringLiteral("清理全部缓存？"));
    // The scope is released once the clearing has ended, so later requests are possible again.
    EXPECT_EQ(model().caches()->clearingScopeRaw(), QString());
}

} // namespace
} // namespace quorvel::test
