/*
 * Holds the state behind the settings screen and ties it to the app's environment. Most getters
 * read the defaults afresh, and one connection to the defaults' change signal announces stored
 * changes, so the setters mostly just write. Work that waits runs in coroutines: each counts
 * itself in with beginWork() and out with endWork(), and checks that the view model still exists
 * before it touches members again. Their dialogs go through alert() and sheet(), which need either
 * a presenter from the dependencies or a view placed in a window.
 */
#include "Quorvel/settings/SettingsViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppDelegate.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/app/LocalizationManager.h"
#include "Quorvel/chrome/AppFontScale.h"
#include "Quorvel/components/FontSizePickerModel.h"
#include "Quorvel/components/filelist/FileListPreferences.h"
#include "Quorvel/login/EnvironmentSwitchPanelModel.h"
#include "Quorvel/mainwindow/AccountViewModel.h"
#include "Quorvel/settings/LoginItem.h"
#include "Quorvel/transfers/FloatingUploadBallController.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"

#include <QCoreApplication>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

// The lifetime token is a child of the environment's and is passed to each alert, sheet or folder
// dialog opened in the view's window, so that they can be ended together.
SettingsViewModel::SettingsViewModel(AppEnvironment &env, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_env(env), m_deps(std::move(dependencies)),
      m_fontSizePicker(std::make_unique<FontSizePickerModel>(AppFontScale::shared())),
      m_lifetime(env.lifetime().child())
{
    // Fills in the real services the caller left out; a test can pass its own. The account, the
    // lock, the file chooser, the presenters, the update check and the web window opener are not
    // filled in, so code that uses them has to test for them.
    if (!m_deps.localization)
        m_deps.localization = &LocalizationManager::shared();
    // Stored as a function so that the delegate is looked up at each use. It may return null,
    // which the association setters allow for.
    if (!m_deps.delegate)
        m_deps.delegate = [] { return AppDelegate::shared(); };
    if (!m_deps.loginItem)
        m_deps.loginItem = std::make_shared<XdgAutostartEntry>(XdgAutostartEntry::userConfigHome(),
                                                               QCoreApplication::applicationFilePath());
    if (!m_deps.notificationSettings)
        m_deps.notificationSettings = std::make_shared<DesktopNotificationSettings>();
    if (!m_deps.startProgram)
        m_deps.startProgram = startDetachedProgram;
    // From here on currentDesktop always holds a value, an empty one if the variable is unset, and
    // openNotificationSettings() dereferences it without a test.
    if (!m_deps.currentDesktop)
        m_deps.currentDesktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    if (!m_deps.cacheFolders)
        m_deps.cacheFolders = CacheFolders::standard();
    if (!m_deps.isReleaseBuild)
        m_deps.isReleaseBuild = AppDelegate::isDeveloperIDSigned();
    if (!m_deps.center)
        m_deps.center = &platform::NotificationCenter::defaultCenter();

    // Has to follow the default for loginItem above, which it dereferences. No signal is needed,
    // as nobody can be connected yet.
    m_launchAtLogin = m_deps.loginItem->isEnabled();
    // The changed key is ignored: any write to the defaults, from this screen or elsewhere, makes
    // the whole set of preferences be read again. That is why most setters emit nothing
    // themselves.
    connect(&env.defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &) {
        emit preferencesChanged();
    });
    connect(&env, &AppEnvironment::sessionChanged, this, &SettingsViewModel::accountChanged);
    connect(&env, &AppEnvironment::downloadDirectoryChanged, this, &SettingsViewModel::downloadDirectoryChanged);
    connect(&env, &AppEnvironment::environmentChanged, this, &SettingsViewModel::aboutChanged);
    if (m_deps.account)
        connect(m_deps.account, &AccountViewModel::userChanged, this, &SettingsViewModel::accountChanged);
    // The version line and the diagnostic rows are translated in C++, so a language change has to
    // announce the About page too. Both sources of a language change share this handler.
    const auto languageDidChange = [this] {
        emit languageChanged();
        emit aboutChanged();
    };
    connect(m_deps.localization, &LocalizationManager::languageChanged, this, languageDidChange);
    // The screens' language, which the manager forwards to and which a test switches alone.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, languageDidChange);
    // The ball's own menu turned it off: the picker follows.
    m_deps.center->observe(FloatingUploadBallController::kPreferenceDidChange, this,
                           [this](const platform::Notification &) { emit preferencesChanged(); });
}

SettingsViewModel::~SettingsViewModel()
{
    // Ends the waits that were given this token: the alerts, sheets and folder dialog opened
    // through the view's window.
    m_lifetime.cancel();
}

platform::UserDefaults &SettingsViewModel::defaults() const
{
    return m_env.defaults();
}

// The view's window is where alerts, sheets and the folder dialog open. While it is missing, and
// without injected presenters, alert() and sheet() return no answer.
void SettingsViewModel::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void SettingsViewModel::selectPanel(const QString &raw)
{
    // An unknown name or the panel already shown is ignored, so panelChanged stands for a real
    // change.
    const auto category = settingsCategoryFromRaw(raw);
    if (!category || *category == m_panel)
        return;
    m_panel = *category;
    emit panelChanged();
}

QVariantList SettingsViewModel::categories() const
{
    QVariantList rows;
    // The rows keep the order of kAllSettingsCategories. "raw" is the name selectPanel() accepts
    // back, while the title is made for display.
    for (const SettingsCategory category : kAllSettingsCategories) {
        rows << QVariantMap{{QStringLiteral("raw"), quorvel::toRaw(category)},
                            {QStringLiteral("title"), title(category)},
                            {QStringLiteral("icon"), iconAsset(category)}};
    }
    return rows;
}

void SettingsViewModel::shown()
{
    // Run whenever the screen is shown, because the autostart entry can be changed outside the app
    // and the engines should match what is stored.
    applyTransferPreferences();
    readLaunchAtLogin();
}

void SettingsViewModel::generalPageShown()
{
    refreshCacheSizes();
    refreshForgetRow();
}

// True when no counted work is running, which lets a caller wait until the coroutines have
// settled.
bool SettingsViewModel::isIdle() const
{
    return m_running == 0;
}

void SettingsViewModel::beginWork()
{
    // A counter and not a flag, since jobs overlap: with a version fetch and a folder dialog open
    // it is 2, and when the fetch ends it falls to 1, so the view model is still busy. Each
    // beginWork() needs exactly one endWork().
    ++m_running;
}

void SettingsViewModel::endWork()
{
    // The count drops before the signal, so a listener that asks isIdle() sees the new state.
    --m_running;
    emit presentationChanged();
}

// ---- sheets and alerts

QCoro::Task<std::optional<int>> SettingsViewModel::alert(Alert alert, SheetHost::Over over)
{
    // An injected presenter is used first, then the view's window. With neither, the result stays
    // empty, which callers must treat as "no button chosen".
    QPointer<SettingsViewModel> self = this;
    beginWork();
    std::optional<int> answer;
    if (m_deps.presentAlert) {
        answer = co_await m_deps.presentAlert(std::move(alert), over);
    } else if (m_view && m_view->window()) {
        // Announces the count raised above before waiting, because the next signal comes only when
        // the alert has closed.
        emit presentationChanged();
        answer = co_await presentAlert(*SheetHost::of(m_view->window()), std::move(alert), m_lifetime, over);
    }
    // The counter may be touched only if the view model still exists. The answer is returned in
    // either case, so each caller has to make its own check before using members.
    if (self)
        endWork();
    co_return answer;
}

QCoro::Task<std::optional<QVariant>> SettingsViewModel::sheet(QUrl url, QVariantMap properties, SheetHost::Over over)
{
    // Works like alert(), but returns whatever value the sheet closes with. Pointers in the
    // properties are not owned here: the caller has to keep their objects alive until this
    // returns.
    QPointer<SettingsViewModel> self = this;
    beginWork();
    std::optional<QVariant> answer;
    if (m_deps.presentSheet) {
        answer = co_await m_deps.presentSheet(std::move(url), std::move(properties), over);
    } else if (m_view && m_view->window()) {
        emit presentationChanged();
        answer = co_await SheetHost::of(m_view->window())
                     ->present(std::move(url), std::move(properties), m_lifetime, SheetHost::Presentation::automatic, over);
    }
    if (self)
        endWork();
    co_return answer;
}

// ---- account

QString SettingsViewModel::userName() const
{
    // The loading text stands in both when there is no account model and when its user has not
    // arrived yet.
    if (!m_deps.account || !m_deps.account->hasUser())
        return QStringLiteral("加载中…");
    return m_deps.account->userName();
}

QUrl SettingsViewModel::avatarURL() const
{
    return m_deps.account ? m_deps.account->avatarURL() : QUrl();
}

QString SettingsViewModel::vipName() const
{
    // Stays empty until the user is loaded, so no membership name appears beside the loading text.
    return m_deps.account && m_deps.account->hasUser() ? m_deps.account->vipDisplayName() : QString();
}

QString SettingsViewModel::accountNumber() const
{
    // Comes from the session and not from the account model, so it is there before the user's
    // details are loaded.
    return m_env.session() ? QString::number(m_env.session()->userId) : QString();
}

void SettingsViewModel::setForgetSavedLogin(bool on)
{
    // This choice lives only in the member and is not written to the defaults. logout() reads it
    // to decide whether to ask first.
    if (m_forgetSavedLogin == on)
        return;
    m_forgetSavedLogin = on;
    emit accountChanged();
}

// Asks whether a saved login exists for the session, which decides whether the row that deletes it
// can be offered. The signal goes out only on a real change.
QCoro::Task<void> SettingsViewModel::refreshForgetRow()
{
    beginWork();
    QPointer<SettingsViewModel> self = this;
    const bool can = co_await m_env.hasSavedLoginForSession();
    if (!self)
        co_return;
    if (m_canForgetSavedLogin != can) {
        m_canForgetSavedLogin = can;
        emit accountChanged();
    }
    // Comes after the new state is set, so whoever waits for isIdle() finds the row already up to
    // date.
    endWork();
}

void SettingsViewModel::logout()
{
    // Logging out while keeping the saved login happens at once. Deleting it cannot be undone, so
    // that path asks for confirmation first.
    if (m_forgetSavedLogin) {
        confirmLogout();
        return;
    }
    m_env.logout(false);
}

QCoro::Task<void> SettingsViewModel::confirmLogout()
{
    QPointer<SettingsViewModel> self = this;
    // Only index 1, "退出并删除", goes on. Cancelling or getting no answer keeps both the session and
    // the saved login.
    const std::optional<int> answer =
        co_await alert({UiText::key(QStringLiteral("退出登录并删除本机登录信息？")),
                        UiText::key(QStringLiteral("本机保存的账号密码将被删除且无法恢复，下次登录需要重新输入。")),
                        {{UiText::key(QStringLiteral("取消"))}, {UiText::key(QStringLiteral("退出并删除")), true}}});
    if (self && answer == 1)
        m_env.logout(true);
}

// ---- general preferences

void SettingsViewModel::readLaunchAtLogin()
{
    // The autostart entry itself is the truth and the stored key merely follows it, so the key is
    // written even when the switch does not change.
    const bool enabled = m_deps.loginItem->isEnabled();
    if (m_launchAtLogin != enabled) {
        m_launchAtLogin = enabled;
        emit launchAtLoginChanged();
    }
    defaults().set(kLaunchAtLoginKey, enabled);
}

void SettingsViewModel::setLaunchAtLogin(bool on)
{
    if (m_launchAtLogin == on)
        return;
    // The member is changed before the entry is touched. If the entry refuses, readLaunchAtLogin()
    // then sees a difference and emits again, which puts the control back; without this step it
    // would find nothing changed and stay silent.
    m_launchAtLogin = on;
    emit launchAtLoginChanged();
    // A refusal leaves the switch showing the entry's real state, without a message.
    if (!m_deps.loginItem->setEnabled(on))
        readLaunchAtLogin();
    else
        defaults().set(kLaunchAtLoginKey, on);
}

bool SettingsViewModel::autoCheckUpdate() const
{
    // Only a stored bool of false turns the check off. A missing value, or one of another type
    // such as the text "false", counts as on.
    const QVariant value = defaults().object(QStringLiteral("autoCheckUpdate"));
    return value.typeId() != QMetaType::Bool || value.toBool();
}

void SettingsViewModel::setAutoCheckUpdate(bool on)
{
    defaults().set(QStringLiteral("autoCheckUpdate"), on);
}

QString SettingsViewModel::closeAction() const
{
    // Closing goes to the tray when nothing is stored. Any stored text other than "tray" reads as
    // "quit", and the setter maps its input in the same way, so it stores only these two words.
    return defaults().string(kCloseActionKey).value_or(QStringLiteral("tray")) == QStringLiteral("tray")
               ? QStringLiteral("tray")
               : QStringLiteral("quit");
}

void SettingsViewModel::setCloseAction(const QString &action)
{
    defaults().set(kCloseActionKey, action == QStringLiteral("tray") ? QStringLiteral("tray") : QStringLiteral("quit"));
}

QString SettingsViewModel::language() const
{
    return m_deps.localization->language();
}

void SettingsViewModel::setLanguage(const QString &code)
{
    // Choosing the current language again touches neither the cookie nor the manager.
    if (code == language())
        return;
    // The cookie is set first, so it is already in place when the manager's change signal reaches
    // the listeners.
    m_env.applyLanguageCookie(code);
    m_deps.localization->setLanguage(code);
}

namespace {

// Uses the fallback only when nothing is stored, so a stored false still wins over a default of
// true.
bool boolWithDefault(const platform::UserDefaults &defaults, const QString &key, bool fallback)
{
    const QVariant value = defaults.object(key);
    return value.isValid() ? defaults.boolValue(key) : fallback;
}

} // namespace

bool SettingsViewModel::autoDetectMagnet() const
{
    // Watching for magnet links is on until the user turns it off, and so is watching for share
    // links below.
    return boolWithDefault(defaults(), QStringLiteral("autoDetectMagnet"), true);
}

void SettingsViewModel::setAutoDetectMagnet(bool on)
{
    defaults().set(QStringLiteral("autoDetectMagnet"), on);
}

bool SettingsViewModel::autoDetectShareLink() const
{
    return boolWithDefault(defaults(), QStringLiteral("autoDetectShareLink"), true);
}

void SettingsViewModel::setAutoDetectShareLink(bool on)
{
    defaults().set(QStringLiteral("autoDetectShareLink"), on);
}

bool SettingsViewModel::associateTorrentFiles() const
{
    return boolWithDefault(defaults(), kAssociateTorrentFilesKey, false);
}

void SettingsViewModel::setAssociateTorrentFiles(bool on)
{
    // The comparison uses the default of false: turning the switch off while nothing is stored
    // neither writes the key nor releases the type.
    if (on == associateTorrentFiles())
        return;
    defaults().set(kAssociateTorrentFilesKey, on);
    // The preference is already stored at this point. With no delegate, only the system's file
    // association is left as it was.
    if (AppDelegate *delegate = m_deps.delegate()) {
        if (on)
            delegate->claimTorrentType();
        else
            delegate->releaseTorrentType();
    }
}

bool SettingsViewModel::associateDownloadLinks() const
{
    return boolWithDefault(defaults(), kAssociateDownloadLinksKey, true);
}

void SettingsViewModel::setAssociateDownloadLinks(bool on)
{
    // Links are associated by default, the opposite of torrent files. Turning the switch on while
    // nothing is stored therefore returns here and claims no schemes.
    if (on == associateDownloadLinks())
        return;
    defaults().set(kAssociateDownloadLinksKey, on);
    if (AppDelegate *delegate = m_deps.delegate()) {
        if (on)
            delegate->claimLinkSchemes();
        else
            delegate->releaseLinkSchemes();
    }
}

QString SettingsViewModel::folderNameClickAction() const
{
    // The qualified call reaches the free function that reads the defaults; the plain name would
    // find this method and not compile with an argument.
    return quorvel::toRaw(quorvel::folderNameClickAction(defaults()));
}

void SettingsViewModel::setFolderNameClickAction(const QString &raw)
{
    // The name is parsed and written back from the enum, so only known actions reach the defaults
    // and an unknown one changes nothing.
    if (const auto action = folderNameClickActionFromRaw(raw))
        defaults().set(FileListPreferences::kFolderNameClickActionKey, quorvel::toRaw(*action));
}

bool SettingsViewModel::showListCheckboxes() const
{
    return boolWithDefault(defaults(), kShowListCheckboxesKey, false);
}

void SettingsViewModel::setShowListCheckboxes(bool on)
{
    defaults().set(kShowListCheckboxesKey, on);
}

QString SettingsViewModel::filesPagingMode() const
{
    return usesPagedFileLists(defaults()) ? QStringLiteral("paged") : QStringLiteral("scroll");
}

void SettingsViewModel::setFilesPagingMode(const QString &mode)
{
    // Any mode other than "paged" selects scrolling.
    quorvel::setFilesPagingMode(mode == QStringLiteral("paged"), defaults());
}

int SettingsViewModel::filesPageSize() const
{
    // A stored size that is not among the options shows as the default, so the picker has a
    // matching entry. The stored number itself is not corrected here.
    const qint64 stored = defaults().integer(FileListPreferences::kPageSizeKey);
    const auto &options = FileListPreferences::kPageSizeOptions;
    return std::find(options.begin(), options.end(), stored) != options.end() ? int(stored)
                                                                              : int(FileListPreferences::kDefaultPageSize);
}

void SettingsViewModel::setFilesPageSize(int size)
{
    const auto &options = FileListPreferences::kPageSizeOptions;
    // A size outside the options is refused, not rounded to the nearest one, and the earlier
    // choice stays.
    if (std::find(options.begin(), options.end(), qint64(size)) == options.end())
        return;
    quorvel::setFilesPageSize(size, defaults());
}

QVariantList SettingsViewModel::pageSizeChoices()
{
    // The default comes first with its own label. The 200 in that label is fixed text, so it has
    // to be changed together with kDefaultPageSize.
    QVariantList choices{QVariantMap{{QStringLiteral("value"), int(FileListPreferences::kDefaultPageSize)},
                                     {QStringLiteral("label"), QStringLiteral("默认（200）")}}};
    for (const qint64 size : FileListPreferences::kPageSizeOptions) {
        // Skips the default, which is already listed. Options of 100, 200 and 500 with a default
        // of 200 would give 200, 100, 500.
        if (size != FileListPreferences::kDefaultPageSize)
            choices << QVariantMap{{QStringLiteral("value"), int(size)}, {QStringLiteral("label"), QString::number(size)}};
    }
    return choices;
}

} // namespace quorvel
