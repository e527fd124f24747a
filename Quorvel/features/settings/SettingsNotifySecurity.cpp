// The Notify page's switches with their check of the desktop's notification settings, and the
// Security page's lock switch and idle time.
#include "Quorvel/features/settings/SettingsNotifySecurity.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/settings/SettingsHost.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/foundation/ui/AppLock.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

namespace {

// One idle time to choose: the value that is stored and the label that is shown, both as UTF-8
// literals so that the table can be constexpr.
struct AutoLockChoice {
    const char *value;
    const char *label;
};

// Values are minutes written as text, in rising order, with "never" last; "90" is labelled as one
// hour thirty minutes. They are stored as they stand, so renaming one leaves a setting stored
// earlier without an entry here.
constexpr AutoLockChoice kAutoLockChoices[] = {
    {"1", "1分钟后"},   {"2", "2分钟后"},    {"3", "3分钟后"},          {"5", "5分钟后"},   {"10", "10分钟后"},
    {"20", "20分钟后"}, {"30", "30分钟后"},  {"60", "1小时后"},         {"90", "1小时30分钟后"},
    {"120", "2小时后"}, {"150", "2小时30分钟后"}, {"180", "3小时后"}, {"never", "从不"},
};

} // namespace

SettingsNotifySecurity::SettingsNotifySecurity(SettingsHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // The setters below emit nothing themselves and rely on this connection for their change
    // signal.
    connect(&host.services().screen.defaults, &platform::UserDefaults::valueChanged, this, [this](const QString &) {
        emit preferencesChanged();
    });
}

platform::UserDefaults &SettingsNotifySecurity::defaults() const
{
    return m_host.services().screen.defaults;
}

bool SettingsNotifySecurity::notifyDone() const
{
    return TransferDesktopKeys::notifyDone.read(defaults());
}

void SettingsNotifySecurity::setNotifyDone(bool on)
{
    if (on == notifyDone())
        return;
    TransferDesktopKeys::notifyDone.write(defaults(), on);
    // Only a change from off to on leads to a check. Whether sound is checked too follows the
    // sound switch here, while setNotifySound passes true because sound has just been turned on.
    if (on)
        checkNotificationSettings(notifySound());
}

bool SettingsNotifySecurity::notifySound() const
{
    return TransferDesktopKeys::notifySound.read(defaults());
}

void SettingsNotifySecurity::setNotifySound(bool on)
{
    if (on == notifySound())
        return;
    TransferDesktopKeys::notifySound.write(defaults(), on);
    if (on)
        checkNotificationSettings(true);
}

// The switches keep their new values whatever the check finds.
void SettingsNotifySecurity::checkNotificationSettings(bool soundTest)
{
    m_host.beginWork();
    QPointer<SettingsNotifySecurity> self = this;
    // The callback captures the guarded pointer instead of this, as the answer may arrive after
    // the page has gone.
    m_host.dependencies().notificationSettings->read([self, soundTest](NotificationSettings settings) {
        if (!self)
            return;
        self->m_host.endWork();
        const NotificationGuide guide = notificationGuide(settings, soundTest);
        if (guide != NotificationGuide::none)
            self->showNotificationGuide(notificationGuideText(guide));
    });
}

// The key is taken by value so that the coroutine owns its copy; the caller's argument may be gone
// while the alert is still open.
QCoro::Task<void> SettingsNotifySecurity::showNotificationGuide(QString messageKey)
{
    QPointer<SettingsNotifySecurity> self = this;
    m_notificationGuideMessage = czk::AppLanguageBundle::localized(messageKey);
    // Set while the alert is open and cleared after whichever answer; the message text stays
    // behind.
    m_showNotificationGuide = true;
    const std::optional<int> answer =
        co_await m_host.alert({UiText::key(QStringLiteral("开启系统通知")), UiText::key(messageKey),
                               {{UiText::key(QStringLiteral("稍后"))}, {UiText::key(QStringLiteral("打开系统设置")), true}}});
    if (!self)
        co_return;
    m_showNotificationGuide = false;
    // 1 is the second button, which opens the system settings. The first button, or no answer,
    // only closes the alert.
    if (answer == 1)
        openNotificationSettings();
}

void SettingsNotifySecurity::openNotificationSettings()
{
    // Needs the dependencies already filled in: currentDesktop must hold a value. The prefix
    // selects the free function, which this member's name hides.
    quorvel::openNotificationSettings(*m_host.dependencies().currentDesktop, m_host.dependencies().startProgram);
}

bool SettingsNotifySecurity::appLock() const
{
    return AppLock::kEnabled.read(defaults());
}

// Stores nothing itself: appLock keeps its old value until the password sheet has succeeded.
// Without a lock object the request does nothing.
void SettingsNotifySecurity::requestAppLock(bool on)
{
    if (on == appLock() || !m_host.dependencies().lock)
        return;
    runLockSheet(on);
}

QCoro::Task<void> SettingsNotifySecurity::runLockSheet(bool enabling)
{
    QPointer<SettingsNotifySecurity> self = this;
    // The host outlives this page, so the sheet callback captures it by reference and does not
    // depend on the page.
    SettingsHost &host = m_host;
    const bool changed = co_await m_host.services().screen.destinations.changeLockPassword(
        [&host](QUrl url, QVariantMap properties, SheetHost::Over over) {
            return host.sheet(std::move(url), std::move(properties), over);
        },
        *m_host.dependencies().lock, enabling);
    // Only the sheet's success changes the switch: it stored or removed the password.
    if (!self || !changed)
        co_return;
    // Written before the restart, so whatever the restarted monitor reads is already the new
    // state.
    AppLock::kEnabled.write(defaults(), enabling);
    m_host.dependencies().lock->restartIdleMonitor();
}

QString SettingsNotifySecurity::autoLock() const
{
    return AppLock::kAutoLock.read(defaults());
}

void SettingsNotifySecurity::setAutoLock(const QString &value)
{
    // The idle time can only be changed while the lock is on. The value is stored as given, so
    // callers must pass one from autoLockChoices.
    if (!appLock() || value == autoLock())
        return;
    AppLock::kAutoLock.write(defaults(), value);
    if (m_host.dependencies().lock)
        m_host.dependencies().lock->restartIdleMonitor();
}

// Keeps the table's order. Values stay strings so that they compare directly with autoLock: the
// entry for "5" becomes value "5" with label "5分钟后".
QVariantList SettingsNotifySecurity::autoLockChoices()
{
    QVariantList choices;
    for (const AutoLockChoice &choice : kAutoLockChoices) {
        choices << QVariantMap{{QStringLiteral("value"), QString::fromUtf8(choice.value)},
                               {QStringLiteral("label"), QString::fromUtf8(choice.label)}};
    }
    return choices;
}

} // namespace quorvel
