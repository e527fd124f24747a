// The Transfer page: the engines' preferences, the ball, the download folder, the upload filter
// and the shutdown switches.
#include "Quorvel/features/settings/SettingsTransfer.h"

#include "CoreZarnKit/download/DownloadEngine.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/transfercontrol/TransferPreferences.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/foundation/components/UploadFilterPatterns.h"
#include "Quorvel/features/settings/SettingsHost.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "platform/defaults/UserDefaults.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace quorvel {

namespace {

using czk::TransferPreferences;

// The picker's value: "always" and "off" as they are, anything else (none included) "drag".
FloatingBallDisplayMode storedBallMode(const platform::UserDefaults &defaults)
{
    return floatingBallDisplayModeFromRaw(TransferDesktopKeys::floatingBallMode.read(defaults))
        .value_or(FloatingBallDisplayMode::whileDragging);
}

} // namespace

SettingsTransfer::SettingsTransfer(SettingsHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    const SettingsServices &services = host.services();
    // The signal's argument is ignored, so whichever preference is reported, all properties tied
    // to preferencesChanged are read again. The setters below rely on this and emit nothing
    // themselves.
    connect(&services.screen.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &) {
        emit preferencesChanged();
    });
    // Both folder properties notify through this one signal, so choosing and resetting the folder
    // need no emit of their own.
    services.onDownloadDirectoryChange(this, [this] { emit downloadDirectoryChanged(); });
    // The ball's own menu turned it off: the picker follows.
    connect(&services.screen.events, &AppEvents::floatingBallPreferenceChanged, this,
            &SettingsTransfer::preferencesChanged);
}

platform::UserDefaults &SettingsTransfer::defaults() const
{
    return m_host.services().screen.defaults;
}

int SettingsTransfer::clampSpeedCap(qint64 cap)
{
    // Clamped while still 64 bits wide and narrowed afterwards. Cast first, a stored 4294967301
    // would wrap to 5; this way it gives 200, and a 0 gives 1.
    return int(std::clamp(cap, TransferPreferences::speedCapMinMB, TransferPreferences::speedCapMaxMB));
}

void SettingsTransfer::applyTransferPreferences()
{
    TransferPreferences::load(defaults()).apply(m_host.services().downloadEngine, m_host.services().uploadEngine);
    // restoreFloatingBall rather than applyFloatingBallMode: the latter stores the mode and brings
    // back a ball hidden for the session, which merely opening the screen must not do.
    m_host.services().restoreFloatingBall(storedBallMode(defaults()));
}

// Takes no values but reads switch and cap of both directions back from the defaults. A setter
// therefore has to write its key before calling this, or the engines get the previous limit.
void SettingsTransfer::applySpeedLimits()
{
    m_host.services().downloadEngine.setSpeedLimitBytesPerSec(TransferPreferences::speedLimit(
        TransferPreferences::kDownloadSpeedLimited.read(defaults()),
        TransferPreferences::kDownloadSpeedCapMB.read(defaults())));
    m_host.services().uploadEngine.setSpeedLimitBytesPerSec(TransferPreferences::speedLimit(
        TransferPreferences::kUploadSpeedLimited.read(defaults()),
        TransferPreferences::kUploadSpeedCapMB.read(defaults())));
}

QString SettingsTransfer::floatingUploadBallMode() const
{
    // Goes through the parsed mode instead of returning the stored text, so an unknown or absent
    // value reaches the picker as a mode it knows.
    return quorvel::toRaw(storedBallMode(defaults()));
}

void SettingsTransfer::setFloatingUploadBallMode(const QString &raw)
{
    const auto mode = floatingBallDisplayModeFromRaw(raw);
    // An unknown raw value leaves both the ball and the stored mode alone. A known one is not
    // written here, because applyFloatingBallMode stores it too.
    if (!mode)
        return;
    m_host.services().applyFloatingBallMode(*mode);
}

QString SettingsTransfer::downloadDirectory() const
{
    const QString path = m_host.services().downloadDirectory();
    // canonicalFilePath follows symbolic links and is empty for a path that does not exist. A link
    // /home/me/dl to /data/dl is shown as /data/dl, while a folder that has been deleted is still
    // shown under its configured path.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return QDir::toNativeSeparators(resolved.isEmpty() ? path : resolved);
}

bool SettingsTransfer::hasChosenDownloadDirectory() const
{
    return m_host.services().hasChosenDownloadDirectory();
}

void SettingsTransfer::chooseDownloadDirectory()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The same holds for the filter editor and for the shutdown alert.
    runDownloadChooser();
}

QCoro::Task<void> SettingsTransfer::runDownloadChooser()
{
    // A chooser from the dependencies wins; otherwise one is made for the view's window. The local
    // shared pointer keeps it alive across the wait below.
    std::shared_ptr<FileChooser> chooser = m_host.dependencies().fileChooser;
    if (!chooser && m_host.view() && m_host.view()->window())
        chooser = std::make_shared<QuickFileChooser>(m_host.view()->window());
    // Leaves before beginWork, so a screen without a window does not stay counted as busy.
    if (!chooser)
        co_return;
    // The part can be destroyed while the chooser is open. After the wait, self has to be tested
    // before any member is touched, m_host included.
    QPointer<SettingsTransfer> self = this;
    m_host.beginWork();
    FileChooserRequest request;
    request.mode = FileChooserRequest::Mode::openFolder;
    request.title = czk::AppLanguageBundle::localized(QStringLiteral("选择下载文件的保存位置"));
    request.folder = QUrl::fromLocalFile(m_host.services().downloadDirectory());
    const std::optional<QList<QUrl>> chosen = co_await chooser->choose(request, m_host.lifetime());
    if (!self)
        co_return;
    m_host.endWork();
    // Only the first URL counts, and one that is not a local file is dropped like a cancelled
    // choice, since toLocalFile would give no usable path.
    if (chosen && !chosen->isEmpty() && chosen->first().isLocalFile())
        m_host.services().setDownloadDirectory(chosen->first().toLocalFile());
}

void SettingsTransfer::resetDownloadDirectory()
{
    m_host.services().resetDownloadDirectory();
}

bool SettingsTransfer::askDownloadPath() const
{
    return TransferDesktopKeys::askDownloadPath.read(defaults());
}

void SettingsTransfer::setAskDownloadPath(bool on)
{
    TransferDesktopKeys::askDownloadPath.write(defaults(), on);
}

int SettingsTransfer::maxDownload() const
{
    // Clamped on reading as well as on writing, since the stored number need not have come from
    // setMaxDownload.
    return int(TransferPreferences::clampConcurrency(TransferPreferences::kMaxConcurrentDownloads.read(defaults())));
}

void SettingsTransfer::setMaxDownload(int count)
{
    // The clamped value goes to both the defaults and the engine, so the page and the running
    // downloads agree even when count is out of range.
    const qint64 value = TransferPreferences::clampConcurrency(count);
    TransferPreferences::kMaxConcurrentDownloads.write(defaults(), value);
    m_host.services().downloadEngine.setMaxConcurrent(value);
}

bool SettingsTransfer::speedLimited() const
{
    return TransferPreferences::kDownloadSpeedLimited.read(defaults());
}

void SettingsTransfer::setSpeedLimited(bool on)
{
    // The cap stays stored while the switch is off, so turning the limit on again brings back the
    // earlier number.
    TransferPreferences::kDownloadSpeedLimited.write(defaults(), on);
    applySpeedLimits();
}

int SettingsTransfer::speedCapMB() const
{
    return clampSpeedCap(TransferPreferences::kDownloadSpeedCapMB.read(defaults()));
}

void SettingsTransfer::setSpeedCapMB(int cap)
{
    // Stored already clamped: a typed 500 is written as 200. The write comes first because
    // applySpeedLimits reads the key back.
    TransferPreferences::kDownloadSpeedCapMB.write(defaults(), qint64(clampSpeedCap(cap)));
    applySpeedLimits();
}

bool SettingsTransfer::autoOpenAfterDownload() const
{
    return TransferDesktopKeys::autoOpenAfterDownload.read(defaults());
}

void SettingsTransfer::setAutoOpenAfterDownload(bool on)
{
    TransferDesktopKeys::autoOpenAfterDownload.write(defaults(), on);
}

bool SettingsTransfer::downloadIntegrityCheckEnabled() const
{
    return TransferPreferences::kDownloadIntegrityCheckEnabled.read(defaults());
}

void SettingsTransfer::setDownloadIntegrityCheckEnabled(bool on)
{
    TransferPreferences::kDownloadIntegrityCheckEnabled.write(defaults(), on);
    m_host.services().downloadEngine.setIntegrityCheckEnabled(on);
}

int SettingsTransfer::maxUpload() const
{
    return int(TransferPreferences::clampConcurrency(TransferPreferences::kMaxConcurrentUploads.read(defaults())));
}

void SettingsTransfer::setMaxUpload(int count)
{
    const qint64 value = TransferPreferences::clampConcurrency(count);
    TransferPreferences::kMaxConcurrentUploads.write(defaults(), value);
    m_host.services().uploadEngine.setMaxConcurrent(value);
}

QString SettingsTransfer::uploadFilter() const
{
    return kUploadFilter.read(defaults());
}

void SettingsTransfer::setUploadFilter(const QString &text)
{
    kUploadFilter.write(defaults(), text);
}

void SettingsTransfer::editUploadFilter()
{
    runFilterEditor();
}

QCoro::Task<void> SettingsTransfer::runFilterEditor()
{
    QPointer<SettingsTransfer> self = this;
    // The sheet gets the current text and the default one. SettingsHost::sheet counts its own
    // work, so there is no beginWork here as there is around the folder chooser. No answer, or one
    // that is not a string, leaves the stored filter as it was.
    const std::optional<QVariant> saved = co_await m_host.sheet(
        QUrl(QStringLiteral("qrc:/Quorvel/features/settings/UploadFilterEditor.qml")),
        {{QStringLiteral("text"), uploadFilter()}, {QStringLiteral("defaultFilter"), kDefaultUploadFilter}});
    // Stored exactly as typed; the intake trims and splits it where it reads it.
    if (self && saved && saved->typeId() == QMetaType::QString)
        setUploadFilter(saved->toString());
}

bool SettingsTransfer::uploadSpeedLimited() const
{
    return TransferPreferences::kUploadSpeedLimited.read(defaults());
}

void SettingsTransfer::setUploadSpeedLimited(bool on)
{
    TransferPreferences::kUploadSpeedLimited.write(defaults(), on);
    applySpeedLimits();
}

int SettingsTransfer::uploadSpeedCapMB() const
{
    // An out-of-range stored cap is only shown clamped; the stored number changes when the field
    // is next written.
    return clampSpeedCap(TransferPreferences::kUploadSpeedCapMB.read(defaults()));
}

void SettingsTransfer::setUploadSpeedCapMB(int cap)
{
    TransferPreferences::kUploadSpeedCapMB.write(defaults(), qint64(clampSpeedCap(cap)));
    applySpeedLimits();
}

bool SettingsTransfer::resumeUnfinishedTransfersOnLaunch() const
{
    return TransferPreferences::kResumeUnfinishedTransfersOnLaunch.read(defaults());
}

void SettingsTransfer::setResumeUnfinishedTransfersOnLaunch(bool on)
{
    // Only stored; unlike the concurrency and speed setters, this one calls neither engine.
    TransferPreferences::kResumeUnfinishedTransfersOnLaunch.write(defaults(), on);
}

bool SettingsTransfer::shutdownOnce() const
{
    return TransferDesktopKeys::shutdownOnce.read(defaults());
}

bool SettingsTransfer::shutdownAlways() const
{
    return TransferDesktopKeys::shutdownAlways.read(defaults());
}

void SettingsTransfer::setShutdownSwitch(bool always, bool on)
{
    const auto *chosen = always ? &TransferDesktopKeys::shutdownAlways : &TransferDesktopKeys::shutdownOnce;
    const auto *other = always ? &TransferDesktopKeys::shutdownOnce : &TransferDesktopKeys::shutdownAlways;
    // Captures this unguarded, so it may run only while the part is known to live: directly below,
    // or after the self check in the probe's answer.
    auto store = [this, chosen, other, on] {
        chosen->write(defaults(), on);
        // The switches exclude each other only when one is turned on. With once stored, turning
        // always on writes always true and once false, and the scheduler gets (false, true).
        // Turning one off leaves the other as it is.
        if (on)
            other->write(defaults(), false);
        // Read back after both writes, so the scheduler sees the final pair.
        m_host.services().reevaluateShutdown(shutdownOnce(), shutdownAlways());
    };
    // Turning off needs no consent from the system and takes effect at once.
    if (!on) {
        store();
        return;
    }
    // Only a system that agrees to power off may get the switch; the answer comes later.
    m_host.beginWork();
    QPointer<SettingsTransfer> self = this;
    // The screen counts as busy until this callback runs, and nothing is stored before then.
    m_host.services().probeShutdown(QStringLiteral("自动化授权"), [self, store](std::optional<Alert> refusal) {
        if (!self)
            return;
        // The probe's work ends before the alert starts, because alert counts itself. A refusal
        // writes neither key.
        self->m_host.endWork();
        if (!refusal)
            store();
        else
            self->m_host.alert(std::move(*refusal));
    });
}

} // namespace quorvel
