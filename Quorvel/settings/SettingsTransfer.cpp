// The Transfer page: the engines' preferences, the ball, the download folder, the upload filter
// and the shutdown switches.
#include "Quorvel/settings/SettingsViewModel.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfer/TransferPreferences.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/components/UploadFilterPatterns.h"
#include "Quorvel/transfers/FloatingUploadBallController.h"
#include "Quorvel/transfers/ShutdownScheduler.h"
#include "Quorvel/ui/FileChooser.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

using czk::TransferPreferences;

const QString kAskDownloadPathKey = QStringLiteral("askDownloadPath");
const QString kAutoOpenAfterDownloadKey = QStringLiteral("autoOpenAfterDownload");

// Tells "nothing stored" from a stored false, which lets each preference have its own default:
// true for the integrity check, false for asking for the download path.
bool storedBool(const platform::UserDefaults &defaults, const QString &key, bool fallback)
{
    const QVariant value = defaults.object(key);
    return value.isValid() ? defaults.boolValue(key) : fallback;
}

// The picker's value: "always" and "off" as they are, anything else (none included) "drag".
FloatingBallDisplayMode storedBallMode(const platform::UserDefaults &defaults)
{
    return floatingBallDisplayModeFromRaw(defaults.string(FloatingUploadBallController::kModeKey).value_or(QString()))
        .value_or(FloatingBallDisplayMode::whileDragging);
}

} // namespace

// Takes 64 bits so that a large stored number is clamped before it is narrowed to int; narrowing
// first could change its value.
int SettingsViewModel::clampSpeedCap(qint64 cap)
{
    return int(std::clamp(cap, TransferPreferences::speedCapMinMB, TransferPreferences::speedCapMaxMB));
}

void SettingsViewModel::applyTransferPreferences()
{
    // Loads the stored preferences and pushes them into both engines. shown() calls this each
    // time, so it has to stay fit for repeated calls.
    TransferPreferences::load(defaults()).apply(m_env.downloadEngine(), m_env.uploadEngine());
    FloatingUploadBallController &ball = m_env.floatingUploadBall();
    // The mode is set first, so the drag monitor and the visibility are worked out with the stored
    // mode instead of the previous one.
    ball.setMode(storedBallMode(defaults()));
    ball.configureDragMonitor();
    ball.updateVisibility();
}

// Recomputes both limits from the defaults, even when only one has changed. Callers must therefore
// store their new value before calling, or the engines get the old one.
void SettingsViewModel::applySpeedLimits()
{
    m_env.downloadEngine().setSpeedLimitBytesPerSec(TransferPreferences::speedLimit(
        defaults().boolValue(TransferPreferences::kDownloadSpeedLimitedKey),
        defaults().integer(TransferPreferences::kDownloadSpeedCapMBKey)));
    m_env.uploadEngine().setSpeedLimitBytesPerSec(TransferPreferences::speedLimit(
        defaults().boolValue(TransferPreferences::kUploadSpeedLimitedKey),
        defaults().integer(TransferPreferences::kUploadSpeedCapMBKey)));
}

QString SettingsViewModel::floatingUploadBallMode() const
{
    // Goes through the enum instead of returning the stored text, so an unknown value shows as the
    // drag mode and the picker has a valid choice.
    return quorvel::toRaw(storedBallMode(defaults()));
}

void SettingsViewModel::setFloatingUploadBallMode(const QString &raw)
{
    // An unknown name is ignored. A known one is handed to the ball's controller, and nothing is
    // written to the defaults here.
    const auto mode = floatingBallDisplayModeFromRaw(raw);
    if (!mode)
        return;
    m_env.floatingUploadBall().applyMode(*mode);
}

QString SettingsViewModel::downloadDirectory() const
{
    // Shows the real folder behind symbolic links: if "/home/me/dl" links to "/data/dl", the page
    // shows "/data/dl". canonicalFilePath() is empty for a folder that does not exist, and then
    // the configured path is shown as it is.
    const QString path = m_env.downloadDirectory();
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return QDir::toNativeSeparators(resolved.isEmpty() ? path : resolved);
}

bool SettingsViewModel::hasChosenDownloadDirectory() const
{
    // Tells a folder the user picked from the built-in one by whether the environment holds an
    // access record for it.
    return m_env.downloadDirAccess().has_value();
}

void SettingsViewModel::chooseDownloadDirectory()
{
    runDownloadChooser();
}

QCoro::Task<void> SettingsViewModel::runDownloadChooser()
{
    // A chooser from the dependencies wins; otherwise one is made for the view's window. The local
    // shared pointer keeps it alive during the wait, even if the view model goes away.
    std::shared_ptr<FileChooser> chooser = m_deps.fileChooser;
    if (!chooser && m_view && m_view->window())
        chooser = std::make_shared<QuickFileChooser>(m_view->window());
    // Leaves before beginWork(), so the count of running work stays balanced when there is no
    // window.
    if (!chooser)
        co_return;
    QPointer<SettingsViewModel> self = this;
    beginWork();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFolder;
    request.title = czk::AppLanguageBundle::localized(QStringLiteral("选择下载文件的保存位置"));
    request.folder = QUrl::fromLocalFile(m_env.downloadDirectory());
    // The lifetime token lets the destructor end this wait.
    const std::optional<QList<QUrl>> chosen = co_await chooser->choose(request, m_lifetime);
    if (!self)
        co_return;
    endWork();
    // A cancelled dialog, an empty list or an address that is not a local file keeps the current
    // folder. Only the first entry is used.
    if (chosen && !chosen->isEmpty() && chosen->first().isLocalFile())
        m_env.setDownloadDirectory(chosen->first().toLocalFile());
}

void SettingsViewModel::resetDownloadDirectory()
{
    m_env.resetDownloadDirectory();
}

bool SettingsViewModel::askDownloadPath() const
{
    return storedBool(defaults(), kAskDownloadPathKey, false);
}

void SettingsViewModel::setAskDownloadPath(bool on)
{
    defaults().set(kAskDownloadPathKey, on);
}

int SettingsViewModel::maxDownload() const
{
    // Clamped on reading too, since the stored number may be out of range when something other
    // than setMaxDownload() wrote it.
    return int(TransferPreferences::clampConcurrency(defaults().integer(TransferPreferences::kMaxConcurrentDownloadsKey)));
}

void SettingsViewModel::setMaxDownload(int count)
{
    // One clamped value goes to both the defaults and the running engine, so the page, the next
    // start and the current transfers agree.
    const qint64 value = TransferPreferences::clampConcurrency(count);
    defaults().set(TransferPreferences::kMaxConcurrentDownloadsKey, value);
    m_env.downloadEngine().setMaxConcurrent(value);
}

bool SettingsViewModel::speedLimited() const
{
    return defaults().boolValue(TransferPreferences::kDownloadSpeedLimitedKey);
}

void SettingsViewModel::setSpeedLimited(bool on)
{
    // Stored before the limits are applied, because applySpeedLimits() reads the switch back from
    // the defaults.
    defaults().set(TransferPreferences::kDownloadSpeedLimitedKey, on);
    applySpeedLimits();
}

int SettingsViewModel::speedCapMB() const
{
    return clampSpeedCap(defaults().integer(TransferPreferences::kDownloadSpeedCapMBKey));
}

void SettingsViewModel::setSpeedCapMB(int cap)
{
    // The cap is stored already clamped: a number above the maximum is kept as the maximum. The
    // engine gets it at once, and speedLimit() is told whether the limit is switched on.
    defaults().set(TransferPreferences::kDownloadSpeedCapMBKey, qint64(clampSpeedCap(cap)));
    applySpeedLimits();
}

bool SettingsViewModel::autoOpenAfterDownload() const
{
    return storedBool(defaults(), kAutoOpenAfterDownloadKey, false);
}

void SettingsViewModel::setAutoOpenAfterDownload(bool on)
{
    defaults().set(kAutoOpenAfterDownloadKey, on);
}

bool SettingsViewModel::downloadIntegrityCheckEnabled() const
{
    // On unless the user turned it off, unlike the other stored switches on this page, which fall
    // back to false.
    return storedBool(defaults(), TransferPreferences::kDownloadIntegrityCheckEnabledKey, true);
}

void SettingsViewModel::setDownloadIntegrityCheckEnabled(bool on)
{
    // The stored value serves the next applyTransferPreferences(); the second call makes the
    // change reach the engine that is already running.
    defaults().set(TransferPreferences::kDownloadIntegrityCheckEnabledKey, on);
    m_env.downloadEngine().setIntegrityCheckEnabled(on);
}

int SettingsViewModel::maxUpload() const
{
    return int(TransferPreferences::clampConcurrency(defaults().integer(TransferPreferences::kMaxConcurrentUploadsKey)));
}

void SettingsViewModel::setMaxUpload(int count)
{
    // Works as setMaxDownload() does: clamp once, then use the same value for the store and the
    // engine.
    const qint64 value = TransferPreferences::clampConcurrency(count);
    defaults().set(TransferPreferences::kMaxConcurrentUploadsKey, value);
    m_env.uploadEngine().setMaxConcurrent(value);
}

QString SettingsViewModel::uploadFilter() const
{
    // The default filter is used only when nothing is stored, so a text the user saved is not
    // replaced by it.
    return defaults().string(kUploadFilterKey).value_or(kDefaultUploadFilter);
}

void SettingsViewModel::setUploadFilter(const QString &text)
{
    defaults().set(kUploadFilterKey, text);
}

void SettingsViewModel::editUploadFilter()
{
    runFilterEditor();
}

QCoro::Task<void> SettingsViewModel::runFilterEditor()
{
    // The editor works on a copy of the text. Closing it without an answer, or with one that is
    // not a string, leaves the stored filter untouched.
    QPointer<SettingsViewModel> self = this;
    const std::optional<QVariant> saved = co_await sheet(
        QUrl(QStringLiteral("qrc:/Quorvel/settings/UploadFilterEditor.qml")),
        {{QStringLiteral("text"), uploadFilter()}, {QStringLiteral("defaultFilter"), kDefaultUploadFilter}});
    // Stored exactly as typed; the intake trims and splits it where it reads it.
    if (self && saved && saved->typeId() == QMetaType::QString)
        setUploadFilter(saved->toString());
}

bool SettingsViewModel::uploadSpeedLimited() const
{
    return defaults().boolValue(TransferPreferences::kUploadSpeedLimitedKey);
}

void SettingsViewModel::setUploadSpeedLimited(bool on)
{
    // The same order as for downloads: store first, then let applySpeedLimits() read it. The
    // download limit is set again too, with its unchanged values.
    defaults().set(TransferPreferences::kUploadSpeedLimitedKey, on);
    applySpeedLimits();
}

int SettingsViewModel::uploadSpeedCapMB() const
{
    return clampSpeedCap(defaults().integer(TransferPreferences::kUploadSpeedCapMBKey));
}

void SettingsViewModel::setUploadSpeedCapMB(int cap)
{
    defaults().set(TransferPreferences::kUploadSpeedCapMBKey, qint64(clampSpeedCap(cap)));
    applySpeedLimits();
}

bool SettingsViewModel::resumeUnfinishedTransfersOnLaunch() const
{
    // Only the preference is kept here; changing it starts or stops no transfer.
    return defaults().boolValue(TransferPreferences::kResumeUnfinishedTransfersOnLaunchKey);
}

void SettingsViewModel::setResumeUnfinishedTransfersOnLaunch(bool on)
{
    defaults().set(TransferPreferences::kResumeUnfinishedTransfersOnLaunchKey, on);
}

bool SettingsViewModel::shutdownOnce() const
{
    return defaults().boolValue(ShutdownScheduler::kOnceKey);
}

bool SettingsViewModel::shutdownAlways() const
{
    return defaults().boolValue(ShutdownScheduler::kAlwaysKey);
}

// The two switches exclude each other. Turning one on is stored only after the system has agreed,
// so until then the page keeps showing the old state.
void SettingsViewModel::setShutdownSwitch(bool always, bool on)
{
    const QString key = always ? ShutdownScheduler::kAlwaysKey : ShutdownScheduler::kOnceKey;
    const QString other = always ? ShutdownScheduler::kOnceKey : ShutdownScheduler::kAlwaysKey;
    ShutdownScheduler &scheduler = m_env.shutdownScheduler();
    // Both writes come before reevaluate(), which is given the values read back. With "once"
    // stored and "always" turned on, it stores always = true and once = false, then calls
    // reevaluate(false, true). Turning a switch off leaves the other one alone.
    auto store = [this, key, other, on, &scheduler] {
        defaults().set(key, on);
        if (on)
            defaults().set(other, false);
        scheduler.reevaluate(shutdownOnce(), shutdownAlways());
    };
    // Turning off needs no permission, so it takes effect at once without a probe.
    if (!on) {
        store();
        return;
    }
    // Only a system that agrees to power off may get the switch; the answer comes later.
    beginWork();
    // The lambda in "store" uses this, so the callback may run it only after the guarded pointer
    // has been tested.
    QPointer<SettingsViewModel> self = this;
    scheduler.runSystemRequest(ShutdownScheduler::SystemRequest::probe, QStringLiteral("自动化授权"),
                               [self, store](bool allowed) {
                                   if (!self)
                                       return;
                                   self->endWork();
                                   // A refusal stores nothing, so both switches keep their values,
                                   // and the guide explains which permission is needed.
                                   if (allowed)
                                       store();
                                   else
                                       self->showAutomationGuide();
                               });
}

QCoro::Task<void> SettingsViewModel::showAutomationGuide()
{
    QPointer<SettingsViewModel> self = this;
    // Button 0 is "去设置" and button 1 is "好". The answer is compared with 0 explicitly, since
    // testing the optional alone would be true for either button.
    const std::optional<int> answer = co_await alert(
        {UiText::key(QStringLiteral("无法自动关机")),
         UiText::key(QStringLiteral(
             "Quorvel 需要「自动化」权限才能关机。请在系统设置 → 隐私与安全性 → 自动化中，找到「Quorvel」并打开它下面的「系统事件」开关。")),
         {{UiText::key(QStringLiteral("去设置"))}, {UiText::key(QStringLiteral("好")), true}}});
    if (self && answer == 0)
        m_env.shutdownScheduler().openAutomationSettings();
}

} // namespace quorvel
