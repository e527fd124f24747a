// The Notify page's switches with their check of the desktop's notification settings, and the
// Security page's lock switch and idle time.
#include "Quorvel/settings/SettingsViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/security/AppLockManager.h"
#include "Quorvel/security/ForgotLockPasswordModel.h"
#include "platform/defaults/UserDefaults.h"

namespace quorvel {

namespace {

const QString kNotifyDoneKey = QStringLiteral("notifyDone");
const QString kNotifySoundKey = QStringLiteral("notifySound");

// The value is the text kept in the defaults and the label is what the picker shows. Minutes are
// stored as text, so 1 hour 30 minutes is "90", and "never" stands beside them without a special
// number.
struct AutoLockChoice {
    const char *value;
    const char *label;
};

// "never" has to stay in this table, because autoLock() answers it when nothing is stored and the
// picker needs a matching choice.
constexpr AutoLockChoice kAutoLockChoices[] = {
    {"1", "1分钟后"},   {"2", "2分钟后"},    {"3", "3分钟后"},          {"5", "5分钟后"},   {"10", "10分钟后"},
    {"20", "20分钟后"}, {"30", "30分钟后"},  {"60", "1小时后"},         {"90", "1小时30分钟后"},
    {"120", "2小时后"}, {"150", "2小时30分钟后"}, {"180", "3小时后"}, {"never", "从不"},
};

} // namespace

bool SettingsViewModel::notifyDone() const
{
    // The done notice is on until it is turned off: a missing value counts as true, and only a
    // stored one is read as a bool.
    const QVariant value = defaults().object(kNotifyDoneKey);
    return !value.isValid() || defaults().boolValue(kNotifyDoneKey);
}

void SettingsViewModel::setNotifyDone(bool on)
{
    // Compares with the effective value. Turning the switch on while nothing is stored therefore
    // writes nothing and starts no check.
    if (on == notifyDone())
        return;
    defaults().set(kNotifyDoneKey, on);
    // The check covers sound only if the sound switch is on as well; turning the switch off needs
    // no check.
    if (on)
        checkNotificationSettings(notifySound());
}

bool SettingsViewModel::notifySound() const
{
    return defaults().boolValue(kNotifySoundKey);
}

void SettingsViewModel::setNotifySound(bool on)
{
    if (on == notifySound())
        return;
    defaults().set(kNotifySoundKey, on);
    if (on)
        checkNotificationSettings(true);
}

// The switches keep their new values whatever the check finds.
void SettingsViewModel::checkNotificationSettings(bool soundTest)
{
    // The view model counts as busy until the callback arrives. If it is destroyed first, the
    // counter is gone with it and the callback simply returns.
    beginWork();
    QPointer<SettingsViewModel> self = this;
    m_deps.notificationSettings->read([self, soundTest](NotificationSettings settings) {
        if (!self)
            return;
        self->endWork();
        // The desktop's settings and the wish for sound together choose the guide; "none" means
        // there is nothing to tell the user.
        const NotificationGuide guide = notificationGuide(settings, soundTest);
        if (guide != NotificationGuide::none)
            self->showNotificationGuide(notificationGuideText(guide));
    });
}

// The key is taken by value because the coroutine outlives the caller's temporary text.
QCoro::Task<void> SettingsViewModel::showNotificationGuide(QString messageKey)
{
    QPointer<SettingsViewModel> self = this;
    m_notificationGuideMessage = czk::AppLanguageBundle::localized(messageKey);
    m_showNotificationGuide = true;
    // The answer is the index of the button: 0 is "稍后" and 1 is "打开系统设置". No answer at all, for
    // example when there is no window to show the alert in, also leaves the system settings
    // closed.
    const std::optional<int> answer =
        co_await alert({UiText::key(QStringLiteral("开启系统通知")), UiText::key(messageKey),
                        {{UiText::key(QStringLiteral("稍后"))}, {UiText::key(QStringLiteral("打开系统设置")), true}}});
    if (!self)
        co_return;
    m_showNotificationGuide = false;
    if (answer == 1)
        openNotificationSettings();
}

void SettingsViewModel::openNotificationSettings()
{
    // The qualified name is needed: inside this method the plain name finds the member itself, not
    // the free function.
    quorvel::openNotificationSettings(*m_deps.currentDesktop, m_deps.startProgram);
}

bool SettingsViewModel::appLock() const
{
    return defaults().boolValue(AppLockManager::kEnabledKey);
}

void SettingsViewModel::requestAppLock(bool on)
{
    // Without a lock manager, or when the switch already has this value, no sheet opens.
    if (on == appLock() || !m_deps.lock)
        return;
    runLockSheet(on);
}

QCoro::Task<void> SettingsViewModel::runLockSheet(bool enabling)
{
    // The switch is not written before the sheet answers. A cancelled sheet, a false answer or no
    // window leaves the stored value as it was, and the idle monitor is restarted only after the
    // new value is stored.
    QPointer<SettingsViewModel> self = this;
    const std::optional<QVariant> answer = co_await sheet(
        QUrl(QStringLiteral("qrc:/Quorvel/settings/SettingsLockSheet.qml")),
        {{QStringLiteral("lock"), QVariant::fromValue(m_deps.lock)}, {QStringLiteral("enabling"), enabling},
         {QStringLiteral("settings"), QVariant::fromValue(this)}});
    // Only the sheet's success changes the switch: it stored or removed the password.
    if (!self || !answer || !answer->toBool())
        co_return;
    defaults().set(AppLockManager::kEnabledKey, enabling);
    m_deps.lock->restartIdleMonitor();
}

void SettingsViewModel::forgotLockPassword(QObject *sheet)
{
    // The parameter hides the sheet() method in this scope. The coroutine calls it "over", which
    // lets it use the method.
    runForgotSheet(sheet);
}

// Opens a second sheet on top of the lock sheet. The lock sheet is held by a guarded pointer since
// it may go away during the wait. Its "succeed" is called by name, so the QML object has to offer
// a function with exactly that name; runLockSheet() then gets its answer and stores the switch.
QCoro::Task<void> SettingsViewModel::runForgotSheet(QPointer<QObject> over)
{
    if (!m_deps.lock)
        co_return;
    QPointer<SettingsViewModel> self = this;
    // The coroutine's frame owns the model until the upper sheet has closed, and the sheet
    // receives only the raw pointer.
    auto model = std::make_unique<ForgotLockPasswordModel>(
        ForgotLockPasswordServices{m_env.screenServices(), m_env.savedLoginStore(), m_env.authService()}, *m_deps.lock,
        ForgotLockPasswordModel::Purpose::disable);
    const std::optional<QVariant> answer =
        co_await sheet(QUrl(QStringLiteral("qrc:/Quorvel/settings/SettingsForgotLockSheet.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, SheetHost::Over(over.data()));
    // The forgotten-password flow removed the password: the sheet below reports success.
    if (self && over && answer && answer->toBool())
        QMetaObject::invokeMethod(over.data(), "succeed");
}

QString SettingsViewModel::autoLock() const
{
    return defaults().string(AppLockManager::kAutoLockKey).value_or(QStringLiteral("never"));
}

void SettingsViewModel::setAutoLock(const QString &value)
{
    // The idle time can be changed only while the lock is on; otherwise the call is ignored and
    // the old value stays.
    if (!appLock() || value == autoLock())
        return;
    defaults().set(AppLockManager::kAutoLockKey, value);
    // The new time is stored first, so the monitor restarts with it already in the defaults.
    // Without a lock manager it is only stored.
    if (m_deps.lock)
        m_deps.lock->restartIdleMonitor();
}

QVariantList SettingsViewModel::autoLockChoices()
{
    QVariantList choices;
    for (const AutoLockChoice &choice : kAutoLockChoices) {
        // The labels are handed out as untranslated keys. They are UTF-8 literals, hence fromUtf8.
        choices << QVariantMap{{QStringLiteral("value"), QString::fromUtf8(choice.value)},
                               {QStringLiteral("label"), QString::fromUtf8(choice.label)}};
    }
    return choices;
}

} // namespace quorvel
