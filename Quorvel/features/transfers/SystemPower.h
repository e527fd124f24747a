#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>

namespace quorvel {

// How a request to the system ended: whether it could be made at all, whether the system
// agreed, and the error number it gave (0 when none).
struct SystemRequestOutcome {
    bool made = true;
    bool ok = false;
    qint64 errorNumber = 0;
    QString errorText;
    bool operator==(const SystemRequestOutcome &) const = default;
};

// Shutting the computer down, and asking whether the user may. Answers come on the main thread.
class SystemPower {
public:
    using Answer = std::function<void(SystemRequestOutcome)>;
    virtual ~SystemPower() = default;
    // Powers the computer off (the desktop may ask for a password first).
    virtual void powerOff(Answer answered) = 0;
    // Whether powering off is allowed: yes, or after the user confirms.
    virtual void canPowerOff(Answer answered) = 0;
};

// systemd-logind's Manager on the system bus (another bus in tests).
class LogindPower final : public SystemPower {
public:
    explicit LogindPower(QDBusConnection bus = QDBusConnection::systemBus());
    void powerOff(Answer answered) override;
    void canPowerOff(Answer answered) override;

private:
    void call(const QString &method, const QVariantList &arguments, std::function<SystemRequestOutcome(const QDBusMessage &)> read,
              Answer answered);
    QDBusConnection m_bus;
};

} // namespace quorvel
