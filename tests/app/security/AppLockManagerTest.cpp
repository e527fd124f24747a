/*
 * Tests AppLockManager's password storage, launch lock, idle lock and lock on wake, using a
 * temporary preferences file, a keyring and a clock the test moves by hand. The fixture owns
 * these, and make() builds a manager over them, so a second manager in the same test finds the
 * preferences and keyring item the first one left, as after a restart. Time passes only when a
 * test advances the clock, and events must then be processed before the lock state is read. Two
 * tests need a real session bus and skip themselves without one: one plays logind on it, the other
 * uses the Secret Service.
 */
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "platform/async/RunSync.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using quorvel::AppLockManager;

namespace {

class AppLockManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works with
        // preferences that have no directory.
        ASSERT_TRUE(m_dir.isValid());
        m_defaults = std::make_unique<platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }

    // A manager over the in-memory keyring (or the one given) and the manual clock; no logind.
    std::unique_ptr<AppLockManager> make(std::shared_ptr<platform::Keychain> keychain = nullptr)
    {
        // Each call replaces the fixture's queue, but the default keyring behind it stays. That
        // lets a second manager read what an earlier one stored.
        m_queue = std::make_unique<platform::KeychainQueue>(keychain ? keychain : m_keychain);
        return std::make_unique<AppLockManager>(
            *m_defaults, AppLockManager::Dependencies{m_clock, m_queue.get(), QDBusConnection(QString())});
    }

    // runSync() waits for the result of setPassword(), so callers may read the keyring directly
    // afterwards. A failed assertion here returns only from this helper; the calling test carries
    // on.
    void storePassword(AppLockManager &lock, const QString &password)
    {
        ASSERT_TRUE(platform::runSync(lock.setPassword(password)));
    }

    // The second pass gives work queued during the first a chance to run before the caller looks
    // at the lock.
    void advanceAndSettle(double seconds)
    {
        m_clock->advance(seconds);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Moves time in idle ticks (running `between` before each) until the manager locks; the
    // seconds from `since` to the lock.
    qint64 idleSecondsAtLock(AppLockManager &lock, const QDateTime &since, const std::function<void()> &between = {})
    {
        // The 1000 second cap ends the loop if the lock never comes. The result is then at least
        // 1000, which fails the callers' upper bound of 320 instead of hanging the test.
        while (!lock.isLocked() && since.secsTo(m_clock->now()) < 1000) {
            if (between)
                between();
            advanceAndSettle(AppLockManager::kIdleTickSeconds);
        }
        return since.secsTo(m_clock->now());
    }

    // Moves time in idle ticks until the manager locks; the seconds it took, or -1.
    double secondsUntilLocked(AppLockManager &lock, double limit = 3600)
    {
        // The lock is checked before time moves, so a manager that is already locked gives 0.
        // Reaching the limit without a lock gives -1.
        for (double elapsed = 0; elapsed <= limit; elapsed += AppLockManager::kIdleTickSeconds) {
            if (lock.isLocked())
                return elapsed;
            m_clock->advance(AppLockManager::kIdleTickSeconds);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        return -1;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::InMemoryKeychain> m_keychain = std::make_shared<platform::InMemoryKeychain>();
    // Managers get this as a raw pointer, so the fixture has to keep the queue alive while they
    // use it.
    std::unique_ptr<platform::KeychainQueue> m_queue;
};

TEST_F(AppLockManagerTest, AutoLockMinutesAcceptOnlyASignedDecimal)
{
    // Text that is not a whole decimal gives 0: spaces are not trimmed, a unit is not cut off, and
    // a number too large for qint64 does not saturate. A negative number comes through with its
    // sign, so "-3" stays -3.
    const std::vector<std::pair<QVariant, qint64>> cases = {
        {QStringLiteral("5"), 5},         {QStringLiteral("+5"), 5},     {QStringLiteral("180"), 180},
        {QStringLiteral("never"), 0},     {QStringLiteral("0"), 0},      {QStringLiteral("-3"), -3},
        {QStringLiteral(""), 0},          {QStringLiteral(" 5"), 0},     {QStringLiteral("5m"), 0},
        {QStringLiteral("+"), 0},         {QStringLiteral("99999999999999999999"), 0},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QVariant(), 0},
    };
    for (const auto &[value, minutes] : cases) {
        m_defaults->set(AppLockManager::kAutoLock.key(), value);
        EXPECT_EQ(AppLockManager::autoLockMinutes(*m_defaults), minutes) << value.toString().toStdString();
    }
}

TEST_F(AppLockManagerTest, PasswordsAreSaltedInOneKeyringItemAndCheckedExactly)
{
    auto lock = make();
    EXPECT_FALSE(lock->verify(QString())) << "nothing stored verifies nothing";
    storePassword(*lock, QStringLiteral("Secret 1"));
    const QByteArray first = *m_keychain->read(quorvel::AppEnvironment::kKeychainService, AppLockManager::kKeychainAccount);
    // The same password is stored twice, so any difference between the two items comes from the
    // salt and not from the password.
    storePassword(*lock, QStringLiteral("Secret 1"));
    const QByteArray second = *m_keychain->read(quorvel::AppEnvironment::kKeychainService, AppLockManager::kKeychainAccount);

    const QJsonObject item = QJsonDocument::fromJson(second).object();
    const QString salt = item.value(AppLockManager::saltKey).toString();
    EXPECT_EQ(salt.size(), 36);
    EXPECT_EQ(salt, salt.toUpper());
    EXPECT_EQ(item.value(AppLockManager::hashKey).toString(), AppLockManager::passwordHash(QStringLiteral("Secret 1"), salt));
    EXPECT_NE(first, second) << "every password gets a new salt";
    EXPECT_FALSE(m_defaults->contains(AppLockManager::hashKey)) << "nothing of the password in the preferences";
    // SHA-256("ab" + "c"), the well-known digest of "abc".
    EXPECT_EQ(AppLockManager::passwordHash(QStringLiteral("c"), QStringLiteral("ab")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));

    EXPECT_TRUE(lock->verify(QStringLiteral("Secret 1")));
    for (const auto &wrong : {QStringLiteral("secret 1"), QStringLiteral("Secret 1 "), QStringLiteral("Secret1")})
        EXPECT_FALSE(lock->verify(wrong)) << wrong.toStdString();

    lock->clearPassword();
    // Checked before the flush: the password must stop working as soon as clearPassword() returns.
    EXPECT_FALSE(lock->verify(QStringLiteral("Secret 1")));
    // The read below goes straight to the keyring and bypasses the queue, so the queued removal
    // has to finish first.
    m_queue->flush();
    EXPECT_FALSE(m_keychain->read(quorvel::AppEnvironment::kKeychainService, AppLockManager::kKeychainAccount));
}

TEST_F(AppLockManagerTest, StartLocksOnlyWithTheLockOnAndAPasswordInTheKeyring)
{
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    {
        auto lock = make();
        lock->start();
        EXPECT_FALSE(lock->isLocked()) << "no password, no lock";
        storePassword(*lock, QStringLiteral("1234"));
    }
    const QString service = quorvel::AppEnvironment::kKeychainService;
    // A fresh manager over the same keyring and preferences stands for the next launch; it can
    // know the password only from the stored item.
    auto lock = make();
    lock->start();
    EXPECT_TRUE(lock->isLocked()) << "the next start reads the item";
    EXPECT_TRUE(lock->verify(QStringLiteral("1234")));

    // A salt without a digest (or the other way round) is no password.
    m_keychain->write(service, AppLockManager::kKeychainAccount, R"({"appLockPasswordSalt":"S"})");
    auto broken = make();
    broken->start();
    EXPECT_FALSE(broken->isLocked());
    // The empty password must not match the digest that is absent from the item.
    EXPECT_FALSE(broken->verify(QString()));

    m_defaults->set(AppLockManager::kEnabled.key(), false);
    auto off = make();
    off->start();
    EXPECT_FALSE(off->isLocked());
}

TEST_F(AppLockManagerTest, WithoutAKeyringNoPasswordIsKeptAndNothingLocks)
{
    // A keyring that holds nothing and fails every change. setPassword() must report the failure,
    // and the manager must not go on accepting the password from memory.
    struct Refusing : platform::Keychain {
        std::optional<QByteArray> read(const QString &, const QString &) override { return std::nullopt; }
        bool write(const QString &, const QString &, const QByteArray &) override { return false; }
        bool remove(const QString &, const QString &) override { return false; }
    };
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    auto lock = make(std::make_shared<Refusing>());
    EXPECT_FALSE(platform::runSync(lock->setPassword(QStringLiteral("1234"))));
    lock->start();
    EXPECT_FALSE(lock->isLocked());
    EXPECT_FALSE(lock->verify(QStringLiteral("1234")));
}

// Input sent through the window system, as the user's arrives.
class InputWindow {
public:
    InputWindow()
    {
        // The window is large enough for every point the test uses; the moves reach x = 90 at
        // most.
        m_window.resize(200, 200);
        m_window.show();
    }
    QWindow *operator->() { return &m_window; }
    QWindow *get() { return &m_window; }

private:
    QWindow m_window;
};

TEST_F(AppLockManagerTest, IdleLimitLocksAtTheFirstTickPastItAndOnlyCountedInputPostponesIt)
{
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    m_defaults->set(AppLockManager::kAutoLock.key(), QStringLiteral("5"));
    InputWindow window;
    auto lock = make();
    storePassword(*lock, QStringLiteral("1234"));
    // start() would lock at once here, since the lock is on and a password is stored. Restarting
    // the monitor begins the idle count with the manager unlocked.
    lock->restartIdleMonitor();
    ASSERT_TRUE(lock->isIdleMonitorRunning());

    // The last counted input lands between two ticks: a left press that starts a drag.
    m_clock->advance(7);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(10, 10));
    const QDateTime lastInput = m_clock->now();
    // Then only input that does not count, at every tick: the drag goes on with the button
    // held, a key is released, the middle button clicks, Shift is pressed.
    int step = 0;
    const auto ignoredInput = [&] {
        // The x position runs from 20 to 69 and differs from one call to the next, so the drag
        // keeps moving: step 1 gives 21, step 49 gives 69, step 50 gives 20.
        QTest::mouseMove(window.get(), QPoint(20 + ++step % 50, 20));
        QTest::keyRelease(window.get(), Qt::Key_A);
        QTest::mouseClick(window.get(), Qt::MiddleButton, {}, QPoint(30, 30));
        QTest::keyClick(window.get(), Qt::Key_Shift);
    };
    qint64 idle = idleSecondsAtLock(*lock, lastInput, ignoredInput);
    // Five minutes are 300 seconds. The lock comes at a tick and not at the limit itself, so up to
    // 20 seconds more are accepted.
    EXPECT_GE(idle, 300);
    EXPECT_LE(idle, 320);
    // Ends the drag, so the presses below start with no button held.
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(20, 20));

    // After an unlock the count starts again; each counted kind of input postpones the lock
    // (never 300 s between two of them, more than 300 s in all).
    lock->unlock();
    const std::vector<std::pair<const char *, std::function<void()>>> counted = {
        {"left press", [&] { QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(40, 40)); }},
        {"right press", [&] { QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(40, 40)); }},
        {"move", [&] { QTest::mouseMove(window.get(), QPoint(41 + ++step % 50, 41)); }},
        {"key", [&] { QTest::keyClick(window.get(), Qt::Key_A); }},
    };
    // Inputs are 180 + 100 = 280 seconds apart, below the limit. If the right press did not count,
    // the check after it would come 280 + 100 = 380 seconds after the left press, and the manager
    // would be locked by then.
    for (const auto &[name, input] : counted) {
        advanceAndSettle(180);
        input();
        advanceAndSettle(100);
        EXPECT_FALSE(lock->isLocked()) << name << " counts as activity";
    }
    // The last input, the key, came 100 seconds before this moment, so the count is taken from
    // there.
    idle = idleSecondsAtLock(*lock, m_clock->now().addSecs(-100));
    EXPECT_GE(idle, 300);
    EXPECT_LE(idle, 320);
}

TEST_F(AppLockManagerTest, TheMonitorRunsOnlyWithTheLockOnAPasswordAndALimit)
{
    auto lock = make();
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    m_defaults->set(AppLockManager::kAutoLock.key(), QStringLiteral("never"));
    storePassword(*lock, QStringLiteral("1234"));
    lock->start();
    EXPECT_TRUE(lock->isLocked()) << "the launch locks whatever the limit";
    EXPECT_FALSE(lock->isIdleMonitorRunning());
    // The launch lock has to be lifted first, or the helper would return 0 at once.
    lock->unlock();
    EXPECT_EQ(secondsUntilLocked(*lock, 7200), -1) << "\"never\" never locks while running";

    // The largest limit: minutes are never multiplied into seconds, so nothing wraps round.
    m_defaults->set(AppLockManager::kAutoLock.key(), QStringLiteral("9223372036854775807"));
    // Monitoring was off under "never"; the restart picks up the new limit.
    lock->restartIdleMonitor();
    EXPECT_TRUE(lock->isIdleMonitorRunning());
    EXPECT_EQ(secondsUntilLocked(*lock, 200), -1);

    m_defaults->set(AppLockManager::kEnabled.key(), false);
    lock->restartIdleMonitor();
    EXPECT_FALSE(lock->isIdleMonitorRunning()) << "switching the lock off stops the monitor";
}

// Wall time that jumps over a suspend while the program's timers stand still.
class SuspendingClock final : public platform::Clock {
public:
    // Only the wall time includes the sleep. After suspend(600), now() is ten minutes later while
    // monotonic() and pending sleeps have not moved; several suspends add up.
    QDateTime now() const override { return m_timers.now().addSecs(m_slept); }
    std::chrono::nanoseconds monotonic() const override { return m_timers.monotonic(); }
    QCoro::Task<void> sleep(double seconds, platform::CancelToken token) override
    {
        return m_timers.sleep(seconds, std::move(token));
    }
    void suspend(qint64 seconds) { m_slept += seconds; }

private:
    mutable platform::ManualClock m_timers;
    qint64 m_slept = 0;
};

TEST_F(AppLockManagerTest, WakingFromSleepPastTheLimitLocksAtOnce)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quorvel-test-lock"));
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quorvel-test-logind"));
    if (!bus.isConnected() || !logind.isConnected())
        GTEST_SKIP() << "no session bus for a stand-in logind";
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    auto clock = std::make_shared<SuspendingClock>();
    m_queue = std::make_unique<platform::KeychainQueue>(m_keychain);
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    m_defaults->set(AppLockManager::kAutoLock.key(), QStringLiteral("5"));
    // Built by hand because make() would pass the fixture's manual clock and no bus. It must exist
    // before the first signal, since D-Bus does not keep signals for later listeners.
    AppLockManager lock(*m_defaults, AppLockManager::Dependencies{clock, m_queue.get(), bus});
    storePassword(lock, QStringLiteral("1234"));
    lock.restartIdleMonitor();

    const auto announce = [&](bool sleeping) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(logind.send(signal));
    };
    announce(true);
    clock->suspend(600);
    // Lets the first signal arrive. The wall time is already 600 seconds on, past the 300 second
    // limit, yet no timer has fired, so the manager must still be unlocked.
    QTest::qWait(100);
    EXPECT_FALSE(lock.isLocked()) << "going to sleep locks nothing by itself";
    announce(false);
    // The timers are never advanced in this test, so the lock can come only from the wake signal
    // and not from an idle tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lock.isLocked(); }, 5000)) << "ten minutes asleep lock at the wake";

    logind.unregisterService(QStringLiteral("org.freedesktop.login1"));
    // Qt keeps a named connection open until it is disconnected by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("quorvel-test-logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("quorvel-test-lock"));
}

TEST_F(AppLockManagerTest, TheSecretServiceKeepsThePasswordAcrossStarts)
{
    if (!platform::SecretServiceKeychain::isAvailable())
        GTEST_SKIP() << "no Secret Service on the session bus";
    auto keyring = std::make_shared<platform::SecretServiceKeychain>();
    m_defaults->set(AppLockManager::kEnabled.key(), true);
    {
        auto lock = make(keyring);
        // A password outside ASCII must also survive the round trip through the keyring.
        storePassword(*lock, QStringLiteral("四个汉字"));
    }
    auto lock = make(keyring);
    lock->start();
    EXPECT_TRUE(lock->isLocked());
    EXPECT_TRUE(lock->verify(QStringLiteral("四个汉字")));
    // This keyring outlives the test process, so the item is removed, and the flush makes sure
    // that is done before the check.
    lock->clearPassword();
    m_queue->flush();
    EXPECT_FALSE(keyring->read(quorvel::AppEnvironment::kKeychainService, AppLockManager::kKeychainAccount));
}

} // namespace
