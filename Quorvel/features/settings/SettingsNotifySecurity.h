#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

class SettingsHost;

// The Notify page's switches with their check of the desktop's notification settings, and the
// Security page's lock switch (through the lock's password sheets) and idle time. Main thread.
class SettingsNotifySecurity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of the settings screen")
    Q_PROPERTY(bool notifyDone READ notifyDone WRITE setNotifyDone NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(bool notifySound READ notifySound WRITE setNotifySound NOTIFY preferencesChanged FINAL)
    // Writing it opens the set or the disable sheet; only their success stores it.
    Q_PROPERTY(bool appLock READ appLock WRITE requestAppLock NOTIFY preferencesChanged FINAL)
    Q_PROPERTY(QString autoLock READ autoLock WRITE setAutoLock NOTIFY preferencesChanged FINAL)
    // [{value, label}] in the picker's order.
    Q_PROPERTY(QVariantList autoLockChoices READ autoLockChoices CONSTANT FINAL)
public:
    explicit SettingsNotifySecurity(SettingsHost &host, QObject *parent = nullptr);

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

signals:
    void preferencesChanged();

private:
    platform::UserDefaults &defaults() const;
    void checkNotificationSettings(bool soundTest);
    QCoro::Task<void> showNotificationGuide(QString messageKey);
    QCoro::Task<void> runLockSheet(bool enabling);

    SettingsHost &m_host;
    bool m_showNotificationGuide = false;
    QString m_notificationGuideMessage;
};

} // namespace quorvel
