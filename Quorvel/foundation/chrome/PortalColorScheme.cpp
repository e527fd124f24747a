/*
 * Subscribes to the portal's change signal and then sends one asynchronous read. The reply and
 * later signals both pass through isDarkValue() and end in report(), which emits changed() only
 * when the stored value flips. Until an answer comes, isDark() is false.
 */
#include "Quorvel/foundation/chrome/PortalColorScheme.h"

#include "Quorvel/foundation/log/AppLog.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quorvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
constexpr uint kPrefersDark = 1;

// Read answers the value inside one variant more than ReadOne does.
QVariant unwrapped(QVariant value)
{
    // Peels however many variant layers there are, so the nested reply of Read and the single
    // variant of SettingChanged end as the same plain number.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

PortalColorScheme &PortalColorScheme::shared()
{
    // Never deleted, so it does not depend on the order of destruction at exit.
    static auto *instance = new PortalColorScheme(QDBusConnection::sessionBus());
    return *instance;
}

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        // Without a bus no reply will come, so the first read counts as answered at once.
        m_answered = true;
        return;
    }
    // The slot's argument type must be known to D-Bus's type system before the first connection.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the read is sent, so a change made in between is not missed. A failure
    // here is only logged; the read still goes out.
    if (!m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QString,QString,QDBusVariant))))
        AppLog::appearance().warning(QStringLiteral("无法跟随系统外观：%{public}s"), m_bus.lastError().message());
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        // Set for an error reply too, and before report(), so handlers of changed() already see
        // hasAnswered() as true.
        m_answered = true;
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            report(isDarkValue(reply.arguments().constFirst()));
    });
}

bool PortalColorScheme::isDarkValue(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // A value that does not convert to a number is light: 1 gives true, 2 gives false, and text
    // such as "dark" leaves ok false.
    return ok && scheme == kPrefersDark;
}

void PortalColorScheme::settingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The signal also carries the portal's other settings, which are ignored here.
    if (ns == kNamespace && key == kKey)
        report(isDarkValue(value.variant()));
}

void PortalColorScheme::report(bool dark)
{
    if (setIfChanged(m_dark, dark))
        emit changed();
}

} // namespace quorvel
