#pragma once

#include "Quorvel/settings/NotificationPermission.h"
#include "Quorvel/settings/SettingsCacheSizes.h"
#include "Quorvel/settings/SettingsCategory.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/SheetHost.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class NotificationCenter;
class UserDefaults;
} // namespace platform

namespace quorvel {

class AccountViewModel;
class AppDelegate;
class AppEnvironment;
class AppLockManager;
class EnvironmentSwitchPanelModel;
class FileChooser;
class FontSizePickerModel;
class LocalizationManager;
class LoginItem;

// The settings screen's state and rules: the selected page, the preferences it shows (each
// read from the user defaults and written as its control changes, following changes made
// elsewhere at once), the transient state of each page (caches measured and cleared, the hidden
// diagnostics section, the version page request), and the handlers that push changed
// preferences into the running services. The main window makes one for each visit of the
// settings route, so every visit starts on the General page with nothing pending. Its sheets and
// alerts show over the view's window. Main thread.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    // The item the sheets and alerts show over (the screen's view).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString panel READ panelRaw WRITE selectPanel NOTIFY panelChanged FINAL)
    // [{raw, title, icon}] in the sidebar's order; titles are keys.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT FINAL)
    Q_PROPERTY(quorvel::FontSizePickerModel *fontSizePicker READ fontSizePicker CONSTANT FINAL)

    // ---- General: account
    // The user's name, "加载中…" (a key) before the profile has loaded.
    Q_PROPERTY(QString userName READ userName NOTIFY accountChanged FINAL)
    Q_PROPERTY(QUrl avatarURL READ avatarURL NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString vipName READ vipName NOTIFY accountChanged FINAL)
    // The session's number ("12345"); empty without session, when the account line is absent.
    Q_PROPERTY(QString accountNumber READ accountNumber NOTIFY accountChanged FINAL)
    Q_PROPERTY(bool canForgetSavedLogin READ canForgetSavedLogin NOTIFY accountChanged FINAL)
    Q_PROPERTY(bool forgetSavedLogin READ forgetSavedLogin WRITE setForgetSavedLogin NOTIFY accountChanged FINAL)

    // ---- General: preferences
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged FINAL)
    Q_PROPERTY(bool autoCheckUpdate READ autoCheckUpdate WRITE setAutoCheckUpdate NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString closeAction READ closeAction WRITE setCloseAction NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged FINAL)
    Q_PROPERTY(bool autoDetectMagnet READ autoDetectMagnet WRITE setAutoDetectMagnet NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool autoDetectShareLink READ autoDetectShareLink WRITE setAutoDetectShareLink NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool associateTorrentFiles READ associateTorrentFiles WRITE setAssociateTorrentFiles NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool associateDownloadLinks READ associateDownloadLinks WRITE setAssociateDownloadLinks NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString folderNameClickAction READ folderNameClickAction WRITE setFolderNameClickAction NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool showListCheckboxes READ showListCheckboxes WRITE setShowListCheckboxes NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString filesPagingMode READ filesPagingMode WRITE setFilesPagingMode NOTIFY preferencesChanged FINAL)
    // The stored size when it is a choice, else 200.
    Q_PROPERTY(int filesPageSize READ filesPageSize WRITE setFilesPageSize NOTIFY preferencesChanged FINAL)
    // [{value, label}]: "默认（200）" first, then the other sizes.
    Q_PROPERTY(QVariantList pageSizeChoices READ pageSizeChoices CONSTANT FINAL)

    // ---- General: caches
    // "计算中…" (a key) until measured, "0B" for nothing, else the size.
    Q_PROPERTY(QString videoCacheText READ videoCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString webCacheText READ webCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString tmpCacheText READ tmpCacheText NOTIFY cachesChanged FINAL)
    Q_PROPERTY(QString totalCacheText READ totalCacheText NOTIFY cachesChanged FINAL)
    // The scope being cleared ("video", "web", "tmp", "all"); empty while none.
    Q_PROPERTY(QString clearingScope READ clearingScopeRaw NOTIFY cachesChanged FINAL)

    // ---- Transfer
    Q_PROPERTY(QString floatingUploadBallMode READ floatingUploadBallMode WRITE setFloatingUploadBallMode NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString downloadDirectory READ downloadDirectory NOTIFY downloadDirectoryChanged FINAL)
    Q_PROPERTY(bool hasChosenDownloadDirectory READ hasChosenDownloadDirectory NOTIFY downloadDirectoryChanged FINAL)
    Q_PROPERTY(bool askDownloadPath READ askDownloadPath WRITE setAskDownloadPath NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int maxDownload READ maxDownload WRITE setMaxDownload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool speedLimited READ speedLimited WRITE setSpeedLimited NOTIFY preferencesChanged FINAL)
    // Shown clamped into 1…200.
    Q_PROPERTY(int speedCapMB READ speedCapMB WRITE setSpeedCapMB NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool autoOpenAfterDownload READ autoOpenAfterDownload WRITE setAutoOpenAfterDownload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool downloadIntegrityCheckEnabled READ downloadIntegrityCheckEnabled WRITE setDownloadIntegrityCheckEnabled NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int maxUpload READ maxUpload WRITE setMaxUpload NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString uploadFilter READ uploadFilter WRITE setUploadFilter NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool uploadSpeedLimited READ uploadSpeedLimited WRITE setUploadSpeedLimited NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(int uploadSpeedCapMB READ uploadSpeedCapMB WRITE setUploadSpeedCapMB NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool resumeUnfinishedTransfersOnLaunch READ resumeUnfinishedTransfersOnLaunch WRITE setResumeUnfinishedTransfersOnLaunch NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool shutdownOnce READ shutdownOnce NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool shutdownAlways READ shutdownAlways NOTIFY preferencesChanged FINAL)

    // ---- Notify and security
    Q_PROPERTY(bool notifyDone READ notifyDone WRITE setNotifyDone NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool notifySound READ notifySound WRITE setNotifySound NOTIFY preferencesChanged FINAL)
    // Writing it opens the set or the disable sheet; only their success stores it.
    Q_PROPERTY(bool appLock READ appLock WRITE requestAppLock NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString autoLock READ autoLock WRITE setAutoLock NOTIFY preferencesChanged FINAL)
    // [{value, label}] in the picker's order.
    Q_PROPERTY(QVariantList autoLockChoices READ autoLockChoices CONSTANT FINAL)

    // ---- About
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY languageChanged FINAL)
    Q_PROPERTY(bool showEnvSwitch READ showEnvSwitch NOTIFY aboutChanged FINAL)
    Q_PROPERTY(bool loadingVersionAbout READ loadingVersionAbout NOTIFY aboutChanged FINAL)
    // The rows of the hidden section: [{id, title, subtitle, symbol, tone ("success", "orange",
    // "tertiary"), on, reveals}]; environment rows only in builds not signed for release.
    Q_PROPERTY(QVariantList diagnosticRows READ diagnosticRows NOTIFY aboutChanged FINAL)

public:
    enum class CacheClearScope { video, web, tmp, all };

    static constexpr int kLogoTapsToReveal = 5;
    static inline const QString kLaunchAtLoginKey = QStringLiteral("launchAtLogin");
    static inline const QString kCloseActionKey = QStringLiteral("closeAction");
    static inline const QString kAssociateTorrentFilesKey = QStringLiteral("associateTorrentFiles");
    static inline const QString kAssociateDownloadLinksKey = QStringLiteral("associateDownloadLinks");
    static inline const QString kShowListCheckboxesKey = QStringLiteral("showListCheckboxes");
    static inline const QString kUploadFilterKey = QStringLiteral("uploadFilter");
    static inline const QString kPlayerDiagLogKey = QStringLiteral("playerDiagLogEnabled");
    static inline const QString kAudioDebugLogKey = QStringLiteral("audioDebugLogEnabled");

    struct Dependencies {
        AppLockManager *lock = nullptr;
        LocalizationManager *localization = nullptr; // the shared one when null
        AccountViewModel *account = nullptr;
        std::function<AppDelegate *()> delegate;     // AppDelegate::shared when empty
        std::shared_ptr<LoginItem> loginItem;         // the XDG autostart entry when null
        std::shared_ptr<NotificationSettingsSource> notificationSettings; // the desktop's when null
        ProgramStarter startProgram;                  // QProcess::startDetached when empty
        std::optional<QString> currentDesktop;        // XDG_CURRENT_DESKTOP when none
        std::shared_ptr<FileChooser> fileChooser;     // Qt Quick's over the view's window when null
        // AppWebWindowController::show(title, url, cookies).
        std::function<void(const QString &, const QUrl &, const std::map<QString, QString> &)> openWebWindow;
        // The main window's update window.
        std::function<void()> checkForUpdate;
        // Empties the web profiles' HTTP caches and the picture caches (never cookies or storage).
        std::function<void()> clearWebCaches;
        std::optional<CacheFolders> cacheFolders; // CacheFolders::standard() when none
        std::optional<bool> isReleaseBuild;       // AppDelegate::isDeveloperIDSigned() when none
        std::optional<QString> version;           // the application's version when none
        std::optional<QString> build;             // the build number the build was given when none
        platform::NotificationCenter *center = nullptr; // the default centre when null
        // Seams of the view's window: alerts and sheets (SheetHost over the view's window when
        // empty). A sheet's `over` is the object it is asked for from.
        std::function<QCoro::Task<std::optional<int>>(Alert, SheetHost::Over)> presentAlert;
        std::function<QCoro::Task<std::optional<QVariant>>(QUrl, QVariantMap, SheetHost::Over)> presentSheet;
    };

    SettingsViewModel(AppEnvironment &env, Dependencies dependencies, QObject *parent = nullptr);
    ~SettingsViewModel() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    SettingsCategory panel() const { return m_panel; }
    QString panelRaw() const { return quorvel::toRaw(m_panel); }
    // A sidebar row was chosen (an unknown raw value is ignored).
    void selectPanel(const QString &raw);
    QVariantList categories() const;
    FontSizePickerModel *fontSizePicker() const { return m_fontSizePicker.get(); }

    // ---- the screen
    // The screen appeared: the transfer preferences go into the engines and the ball, and the
    // login item's state is read again.
    Q_INVOKABLE void shown();
    // The General page appeared: the caches are measured, the forget row is decided.
    Q_INVOKABLE void generalPageShown();

    // ---- account
    QString userName() const;
    QUrl avatarURL() const;
    QString vipName() const;
    QString accountNumber() const;
    bool canForgetSavedLogin() const { return m_canForgetSavedLogin; }
    bool forgetSavedLogin() const { return m_forgetSavedLogin; }
    void setForgetSavedLogin(bool on);
    // "退出登录": at once, or after the confirmation while the check box is on.
    Q_INVOKABLE void logout();

    // ---- general preferences
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    bool autoCheckUpdate() const;
    void setAutoCheckUpdate(bool on);
    QString closeAction() const;
    void setCloseAction(const QString &action);
    QString language() const;
    // The session's language cookie first, then the interface language.
    Q_INVOKABLE void setLanguage(const QString &code);
    bool autoDetectMagnet() const;
    void setAutoDetectMagnet(bool on);
    bool autoDetectShareLink() const;
    void setAutoDetectShareLink(bool on);
    bool associateTorrentFiles() const;
    void setAssociateTorrentFiles(bool on);
    bool associateDownloadLinks() const;
    void setAssociateDownloadLinks(bool on);
    QString folderNameClickAction() const;
    void setFolderNameClickAction(const QString &raw);
    bool showListCheckboxes() const;
    void setShowListCheckboxes(bool on);
    QString filesPagingMode() const;
    void setFilesPagingMode(const QString &mode);
    int filesPageSize() const;
    void setFilesPageSize(int size);
    static QVariantList pageSizeChoices();

    // ---- caches
    const std::optional<CacheSizes> &measuredSizes() const { return m_sizes; }
    std::optional<qint64> videoCacheBytes() const;
    std::optional<qint64> webCacheBytes() const;
    std::optional<qint64> tmpCacheBytes() const;
    QString videoCacheText() const { return sizeText(videoCacheBytes()); }
    QString webCacheText() const { return sizeText(webCacheBytes()); }
    QString tmpCacheText() const { return sizeText(tmpCacheBytes()); }
    QString totalCacheText() const;
    std::optional<CacheClearScope> clearingScope() const { return m_clearingScope; }
    QString clearingScopeRaw() const;
    std::optional<CacheClearScope> pendingClearScope() const { return m_pendingClearScope; }
    const std::optional<QString> &cacheClearedMessage() const { return m_cacheClearedMessage; }
    // Measures in the background and stores the three sizes.
    void refreshCacheSizes();
    // A clear button: ignored while a clearing runs; otherwise asks for confirmation.
    Q_INVOKABLE void requestCacheClear(const QString &scope);
    static QString toRaw(CacheClearScope scope);
    static std::optional<CacheClearScope> cacheClearScopeFromRaw(const QString &raw);
    static QString sizeText(std::optional<qint64> bytes);

    // ---- transfer
    QString floatingUploadBallMode() const;
    void setFloatingUploadBallMode(const QString &raw);
    QString downloadDirectory() const;
    bool hasChosenDownloadDirectory() const;
    // "更改": a folder chooser; a cancelled one changes nothing.
    Q_INVOKABLE void chooseDownloadDirectory();
    Q_INVOKABLE void resetDownloadDirectory();
    bool askDownloadPath() const;
    void setAskDownloadPath(bool on);
    int maxDownload() const;
    void setMaxDownload(int count);
    bool speedLimited() const;
    void setSpeedLimited(bool on);
    int speedCapMB() const;
    void setSpeedCapMB(int cap);
    bool autoOpenAfterDownload() const;
    void setAutoOpenAfterDownload(bool on);
    bool downloadIntegrityCheckEnabled() const;
    void setDownloadIntegrityCheckEnabled(bool on);
    int maxUpload() const;
    void setMaxUpload(int count);
    // The stored text (the default text while none is stored).
    QString uploadFilter() const;
    void setUploadFilter(const QString &text);
    // "编辑": the filter editor sheet.
    Q_INVOKABLE void editUploadFilter();
    bool uploadSpeedLimited() const;
    void setUploadSpeedLimited(bool on);
    int uploadSpeedCapMB() const;
    void setUploadSpeedCapMB(int cap);
    bool resumeUnfinishedTransfersOnLaunch() const;
    void setResumeUnfinishedTransfersOnLaunch(bool on);
    bool shutdownOnce() const;
    bool shutdownAlways() const;
    // A shutdown switch: turning one on asks the system first (a refusal shows "无法自动关机"
    // and changes nothing) and turns the other off; then the scheduler looks again.
    Q_INVOKABLE void setShutdownSwitch(bool always, bool on);
    // Pushes the stored transfer preferences into the engines and the ball.
    void applyTransferPreferences();
    void applySpeedLimits();
    // The cap as the field takes it: into 1…200.
    static int clampSpeedCap(qint64 cap);

    // ---- notify and security
    bool notifyDone() const;
    void setNotifyDone(bool on);
    bool notifySound() const;
    void setNotifySound(bool on);
    bool appLock() const;
    void requestAppLock(bool on);
    QString autoLock() const;
    void setAutoLock(const QString &value);
    static QVariantList autoLockChoices();
    // The notification check's outcome waits here until the guide alert has shown it.
    bool showNotificationSettingsGuide() const { return m_showNotificationGuide; }
    const QString &notificationSettingsGuideMessage() const { return m_notificationGuideMessage; }
    // "打开系统设置".
    void openNotificationSettings();

    // ---- about
    QString versionLine() const;
    bool showEnvSwitch() const { return m_showEnvSwitch; }
    int logoTaps() const { return m_logoTaps; }
    bool loadingVersionAbout() const { return m_loadingVersionAbout; }
    QVariantList diagnosticRows() const;
    Q_INVOKABLE void registerLogoTap();
    Q_INVOKABLE void showVersionAbout();
    // A page of the service's web site ("/agreement.html") in the in-app web window.
    Q_INVOKABLE void openSitePage(const QString &path, const QString &title);
    // A page by its address; an address that does not parse opens nothing.
    void openWebPage(const QString &url, const QString &title);
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void showAcknowledgements();
    // A switch of the hidden section, by its row's id.
    Q_INVOKABLE void setDiagnosticSwitch(const QString &id, bool on);
    // "打开" of a log row.
    Q_INVOKABLE void revealLog(const QString &id);
    // The sheet that asks for the current lock password hands its forgotten-password request here.
    Q_INVOKABLE void forgotLockPassword(QObject *sheet);

    // Work still running (measurements, clearings, requests) has ended.
    bool isIdle() const;

signals:
    void viewChanged();
    void panelChanged();
    void accountChanged();
    void launchAtLoginChanged();
    void preferencesChanged();
    void languageChanged();
    void cachesChanged();
    void downloadDirectoryChanged();
    void aboutChanged();
    // A sheet or alert of the screen began or ended (tests wait on it).
    void presentationChanged();

private:
    platform::UserDefaults &defaults() const;
    void readLaunchAtLogin();
    QCoro::Task<void> refreshForgetRow();
    QCoro::Task<void> confirmLogout();
    QCoro::Task<void> confirmCacheClear(CacheClearScope scope);
    QCoro::Task<void> clearCaches(CacheClearScope scope);
    QCoro::Task<void> showClearedMessage(UiText cleared);
    QCoro::Task<void> runDownloadChooser();
    QCoro::Task<void> runFilterEditor();
    QCoro::Task<void> runLockSheet(bool enabling);
    QCoro::Task<void> runForgotSheet(QPointer<QObject> sheet);
    QCoro::Task<void> runVersionAbout();
    QCoro::Task<void> runAcknowledgements();
    QCoro::Task<void> showAutomationGuide();
    QCoro::Task<void> showNotificationGuide(QString messageKey);
    void checkNotificationSettings(bool soundTest);
    // The login screen's environment panel serves the hidden section's environment rows and
    // the failure log; made on first use.
    EnvironmentSwitchPanelModel &environmentPanel() const;
    QString siteURL(const QString &path) const;
    QCoro::Task<std::optional<int>> alert(Alert alert, SheetHost::Over over = {});
    QCoro::Task<std::optional<QVariant>> sheet(QUrl url, QVariantMap properties, SheetHost::Over over = {});
    void beginWork();
    void endWork();

    AppEnvironment &m_env;
    Dependencies m_deps;
    QPointer<QQuickItem> m_view;
    SettingsCategory m_panel = SettingsCategory::general;
    std::unique_ptr<FontSizePickerModel> m_fontSizePicker;
    // Ends every wait and sheet of the screen when the model goes.
    platform::CancelToken m_lifetime;
    int m_running = 0;

    bool m_canForgetSavedLogin = false;
    bool m_forgetSavedLogin = false;
    bool m_launchAtLogin = false;

    std::optional<CacheSizes> m_sizes;
    std::optional<CacheClearScope> m_clearingScope;
    std::optional<CacheClearScope> m_pendingClearScope;
    std::optional<QString> m_cacheClearedMessage;
    // Measurements for display are numbered: only the latest one started stores its sizes.
    quint64 m_measureGeneration = 0;

    bool m_showNotificationGuide = false;
    QString m_notificationGuideMessage;

    int m_logoTaps = 0;
    bool m_showEnvSwitch = false;
    bool m_loadingVersionAbout = false;
    mutable std::unique_ptr<EnvironmentSwitchPanelModel> m_environmentPanel;
};

} // namespace quorvel
