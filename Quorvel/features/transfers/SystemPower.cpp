#include "Quorvel/features/transfers/SystemPower.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quorvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindPower::LogindPower(QDBusConnection bus) : m_bus(std::move(bus)) {}

void LogindPower::call(const QString &method, const QVariantList &arguments,
                       std::function<SystemRequestOutcome(const QDBusMessage &)> read, Answer answered)
{
    if (!m_bus.isConnected()) {
        answered({.made = false, .errorText = QStringLiteral("no system bus")});
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    message.setInteractiveAuthorizationAllowed(true);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, 120'000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [read = std::move(read), answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusMessage reply = finished->reply();
                         if (reply.type() == QDBusMessage::ErrorMessage) {
                             answered({.ok = false, .errorNumber = qint64(QDBusError(reply).type()),
                                       .errorText = reply.errorName() + QStringLiteral(": ") + reply.errorMessage()});
                             return;
                         }
                         answered(read(reply));
                     });
}

void LogindPower::powerOff(Answer answered)
{
    call(QStringLiteral("PowerOff"), {true}, [](const QDBusMessage &) { return SystemRequestOutcome{.ok = true}; },
         std::move(answered));
}

void LogindPower::canPowerOff(Answer answered)
{
    call(QStringLiteral("CanPowerOff"), {},
         [](const QDBusMessage &reply) {
             const QString answer = reply.arguments().value(0).toString();
             if (answer == QLatin1String("yes") || answer == QLatin1String("challenge"))
                 return SystemRequestOutcome{.ok = true};
             return SystemRequestOutcome{.ok = false, .errorText = answer};
         },
         std::move(answered));
}

} // namespace quorvel
