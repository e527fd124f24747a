#include "Quorvel/features/security/AppLockManager.h"

#include "Quorvel/foundation/ui/AppKeychain.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/KeychainQueue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUuid>

namespace quorvel {

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// Input that shows the user is at the program: left or right presses, moves without a button,
// keys other than modifiers, wheel turns. Releases, drags, other buttons and modifiers do not.
bool countsAsActivity(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent *>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton;
    }
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton;
    case QEvent::KeyPress:
        return !isModifierKey(static_cast<const QKeyEvent *>(event)->key());
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

AppLockManager::AppLockManager(platform::UserDefaults &defaults, Dependencies dependencies, QObject *parent)
    : AppLock(parent), m_defaults(defaults),
      m_clock(dependencies.clock ? std::move(dependencies.clock) : platform::SystemClock::shared()),
      m_keychain(dependencies.keychain),
      m_sleepBus(dependencies.sleepBus ? std::move(dependencies.sleepBus) : QDBusConnection::systemBus())
{
    m_lastActivity = m_clock->now();
    if (m_sleepBus->isConnected()) {
        m_sleepBus->connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                            SLOT(prepareForSleep(bool)));
    }
}

AppLockManager::~AppLockManager()
{
    stopIdleMonitor();
}

void AppLockManager::loadStored()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_keychain)
        return;
    const QString service = kAppKeychainService;
    auto prefetched = m_keychain->takePrefetched(service, kKeychainAccount);
    const std::optional<QByteArray> item = prefetched ? *prefetched : m_keychain->readAndWait(service, kKeychainAccount);
    if (!item)
        return;
    const QJsonObject object = QJsonDocument::fromJson(*item).object();
    const QString salt = object.value(saltKey).toString();
    const QString hash = object.value(hashKey).toString();
    if (!salt.isEmpty() && !hash.isEmpty())
        m_stored = Stored{salt, hash};
}

void AppLockManager::start()
{
    loadStored();
    if (kEnabled.read(m_defaults) && m_stored)
        setLocked(true);
    restartIdleMonitor();
}

void AppLockManager::unlock()
{
    setLocked(false);
    m_lastActivity = m_clock->now();
}

void AppLockManager::setLocked(bool locked)
{
    if (setIfChanged(m_isLocked, locked))
        emit isLockedChanged();
}

void AppLockManager::restartIdleMonitor()
{
    stopIdleMonitor();
    if (!kEnabled.read(m_defaults) || !m_stored || autoLockMinutes(m_defaults) < 1)
        return;
    m_lastActivity = m_clock->now();
    QCoreApplication::instance()->installEventFilter(this);
    m_idleLoop = platform::CancelToken();
    runIdleLoop(this, m_clock, *m_idleLoop);
}

void AppLockManager::stopIdleMonitor()
{
    if (!m_idleLoop)
        return;
    m_idleLoop->cancel();
    m_idleLoop.reset();
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QCoro::Task<void> AppLockManager::runIdleLoop(QPointer<AppLockManager> self, std::shared_ptr<platform::Clock> clock,
                                              platform::CancelToken token)
{
    for (;;) {
        try {
            co_await clock->sleep(kIdleTickSeconds, token);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (!self || token.isCancelled())
            co_return;
        self->checkIdle();
    }
}

void AppLockManager::checkIdle()
{
    if (!kEnabled.read(m_defaults) || !m_stored || m_isLocked)
        return;
    const qint64 minutes = autoLockMinutes(m_defaults);
    if (minutes < 1)
        return;
    // Whole idle minutes against the limit: the limit is never multiplied, so a limit near the
    // largest integer cannot overflow (e ≥ 60·m exactly when ⌊e/60⌋ ≥ m).
    const qint64 idleSeconds = m_lastActivity.secsTo(m_clock->now());
    if (idleSeconds >= 0 && idleSeconds / 60 >= minutes)
        setLocked(true);
}

void AppLockManager::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        checkIdle();
}

bool AppLockManager::eventFilter(QObject *watched, QEvent *event)
{
    // A window's input reaches its items again as sent events; the first delivery is enough.
    if (event->spontaneous() && countsAsActivity(event))
        m_lastActivity = m_clock->now();
    return QObject::eventFilter(watched, event);
}

bool AppLockManager::verify(const QString &password) const
{
    return m_stored && passwordHash(password, m_stored->salt) == m_stored->hash;
}

QCoro::Task<bool> AppLockManager::setPassword(QString password)
{
    if (!m_keychain)
        co_return false;
    QPointer<AppLockManager> self = this;
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Stored stored{salt, passwordHash(password, salt)};
    password.fill(QChar(u'\0'));
    const QJsonObject object{{saltKey, stored.salt}, {hashKey, stored.hash}};
    const bool written = co_await m_keychain->write(kAppKeychainService, kKeychainAccount,
                                                   QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!written || !self)
        co_return false;
    self->m_loaded = true;
    self->m_stored = std::move(stored);
    co_return true;
}

void AppLockManager::clearPassword()
{
    m_loaded = true;
    m_stored.reset();
    if (m_keychain)
        m_keychain->remove(kAppKeychainService, kKeychainAccount);
}

qint64 AppLockManager::autoLockMinutes(const platform::UserDefaults &defaults)
{
    const QString text = kAutoLock.read(defaults);
    qsizetype digitsFrom = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return 0;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QString AppLockManager::passwordHash(const QString &password, const QString &salt)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace quorvel
