// The set-password and disable sheets over a real lock manager: the entry rules, the keyring's
// refusal, and both sheets driven offscreen with their pictures.
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/LockPasswordSheetModel.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::AppLockManager;
using quorvel::LockPasswordSheetModel;
using quorvel::test::ScreenHarness;

namespace {

// Checks the rules for a new lock password directly, then drives the set and disable sheets
// offscreen over a real AppLockManager. Text goes in by keys, clicks or the fields' properties;
// the outcome is read from the sheet's messages, its done signal and the lock's own hasPassword()
// and verify(). The lock, its keychain queue and the loaded sheet depend on one another in that
// order, so a keychain must be exchanged before a sheet is loaded.
TEST(LockPasswordRules, LengthIsCountedInCharactersAsReadThenTheEntriesCompared)
{
    // Four characters as read, but 18 UTF-16 units: thumb with skin tone 4, flag 4, face 2, family
    // with its joiners 8.
    const QString emoji = QStringLiteral("👍🏽🇨🇳😀👨‍👩‍👧");
    // The opposite case: four UTF-16 units that read as two accented letters, so the entry is too
    // short although QString::size() gives 4.
    const QString accents = QStringLiteral("e\u0301e\u0301");
    // The second row breaks both rules and expects the length message, which fixes their order.
    // "abcd" against "abcd " shows that a trailing blank counts as a difference, and four blanks
    // pass as a password.
    const struct {
        QString password, confirm, error;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("密码至少需要 4 位")},
        {QStringLiteral("abc"), QStringLiteral("abcd"), QStringLiteral("密码至少需要 4 位")},
        {QStringLiteral("abcd"), QStringLiteral("abce"), QStringLiteral("两次输入的密码不一致")},
        {QStringLiteral("abcd"), QStringLiteral("abcd "), QStringLiteral("两次输入的密码不一致")},
        {QStringLiteral("abcd"), QStringLiteral("abcd"), QString()},
        {QStringLiteral("四个汉字"), QStringLiteral("四个汉字"), QString()},
        {emoji, emoji, QString()},
        {QStringLiteral("    "), QStringLiteral("    "), QString()},
        {accents, accents, QStringLiteral("密码至少需要 4 位")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LockPasswordSheetModel::newPasswordError(c.password, c.confirm), c.error) << c.password.toStdString();
    // The table alone would also accept a count of 18 for the emoji, as that is over the minimum
    // too; this pins the count to 4.
    EXPECT_EQ(LockPasswordSheetModel::characterCount(emoji), 4);
}

class LockPasswordSheetsTest : public ::testing::Test {
protected:
    // The sheet gets a plain pointer to the current lock, so useKeychain() has to run before this,
    // never after.
    QQuickItem *load(const QString &view)
    {
        QQuickItem *root = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/security/%1.qml").arg(view)),
                                  {{QStringLiteral("lock"), QVariant::fromValue(m_lock.get())}});
        h.settle();
        return root;
    }
    void useKeychain(std::shared_ptr<platform::Keychain> keychain)
    {
        // The lock goes first because it points to the queue that the next line replaces. The
        // defaults stay the same for the new lock.
        m_lock.reset();
        m_queue = std::make_unique<platform::KeychainQueue>(std::move(keychain));
        m_lock = std::make_unique<AppLockManager>(m_defaults,
                                                  AppLockManager::Dependencies{nullptr, m_queue.get(), QDBusConnection(QString())});
    }

    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<platform::KeychainQueue> m_queue =
        std::make_unique<platform::KeychainQueue>(std::make_shared<platform::InMemoryKeychain>());
    std::unique_ptr<AppLockManager> m_lock = std::make_unique<AppLockManager>(
        m_defaults, AppLockManager::Dependencies{nullptr, m_queue.get(), QDBusConnection(QString())});
    // Last member, so first destroyed: the sheet goes while the lock it points to still exists.
    ScreenHarness h;
};

TEST_F(LockPasswordSheetsTest, TheSetSheetShowsItsMessagesThenStoresThePassword)
{
    QQuickItem *sheet = load(QStringLiteral("SetAppLockPasswordSheet"));
    ASSERT_TRUE(sheet);
    QSignalSpy done(sheet, SIGNAL(done(bool)));
    QQuickItem *error = h.require(QStringLiteral("lockSheetError"));
    h.writeVariants(QStringLiteral("lock-set-sheet"));

    h.type(QStringLiteral("abc"));
    h.key(Qt::Key_Return);
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("密码至少需要 4 位"));
    // Setting the property replaces the "abc" left from the refused try; typing would add to it.
    h.require(QStringLiteral("setLockPassword"))->setProperty("text", QStringLiteral("abcd"));
    h.require(QStringLiteral("setLockConfirm"))->setProperty("text", QStringLiteral("abce"));
    h.click(h.require(QStringLiteral("lockSheetConfirm")));
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("两次输入的密码不一致"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(m_lock->hasPassword());
    h.writeVariants(QStringLiteral("lock-set-sheet-error"));

    // Only the confirmation is put right: the first field still holds "abcd", since a refusal
    // leaves the entries as they were.
    h.require(QStringLiteral("setLockConfirm"))->setProperty("text", QStringLiteral("abcd"));
    h.click(h.require(QStringLiteral("lockSheetConfirm")));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_TRUE(m_lock->verify(QStringLiteral("abcd")));
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("appLock"))) << "the settings window writes the switch";
}

TEST_F(LockPasswordSheetsTest, TheSetSheetCancelsWithEscapeAndSaysSoWhenTheKeyringRefuses)
{
    // Refuses writes alone and inherits the rest, so the lock can still ask the keychain and finds
    // no password in it.
    struct Refusing : platform::InMemoryKeychain {
        bool write(const QString &, const QString &, const QByteArray &) override { return false; }
    };
    useKeychain(std::make_shared<Refusing>());
    QQuickItem *sheet = load(QStringLiteral("SetAppLockPasswordSheet"));
    ASSERT_TRUE(sheet);
    QSignalSpy done(sheet, SIGNAL(done(bool)));
    h.require(QStringLiteral("setLockPassword"))->setProperty("text", QStringLiteral("abcd"));
    h.require(QStringLiteral("setLockConfirm"))->setProperty("text", QStringLiteral("abcd"));
    h.key(Qt::Key_Return);
    QQuickItem *error = h.require(QStringLiteral("lockSheetError"));
    // The refusal comes back through the keychain queue after the key press has returned, so the
    // message is waited for. The sheet stays open meanwhile, with no done signal.
    ASSERT_TRUE(quorvel::test::waitUntil(
        [&] { return error->property("text").toString() == QStringLiteral("无法保存锁定密码，请确认系统密钥环可用"); }));
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(m_lock->hasPassword());

    h.key(Qt::Key_Escape);
    // Exactly one signal in all: cancelling reports done(false), and the failed save before it
    // reported nothing.
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.at(0).at(0).toBool());
}

TEST_F(LockPasswordSheetsTest, TheDisableSheetRemovesThePasswordOnlyForTheRightOne)
{
    ASSERT_TRUE(platform::runSync(m_lock->setPassword(QStringLiteral("abcd"))));
    QQuickItem *sheet = load(QStringLiteral("DisableAppLockSheet"));
    ASSERT_TRUE(sheet);
    QSignalSpy done(sheet, SIGNAL(done(bool)));
    QSignalSpy forgot(sheet, SIGNAL(forgotRequested()));
    QQuickItem *field = h.require(QStringLiteral("disableLockPassword"));
    QQuickItem *wrong = h.require(QStringLiteral("disableLockWrong"));
    EXPECT_FALSE(wrong->isVisible());

    h.type(QStringLiteral("abce"));
    h.key(Qt::Key_Return);
    EXPECT_TRUE(wrong->isVisible());
    EXPECT_EQ(wrong->property("text").toString(), QStringLiteral("密码错误"));
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_TRUE(m_lock->hasPassword());
    h.writeVariants(QStringLiteral("lock-disable-sheet-error"));
    // The link only emits its signal here; the sheet stays loaded and is used again below.
    h.click(h.require(QStringLiteral("disableLockForgot")));
    EXPECT_EQ(forgot.count(), 1);

    // The click on the link may have taken the focus, so the field gets it back before the keys
    // are sent.
    field->forceActiveFocus();
    h.type(QStringLiteral("abcd"));
    h.click(h.require(QStringLiteral("lockSheetConfirm")));
    // Checked without waiting: the sheet reports done, and hasPassword() is already false, by the
    // time the click returns.
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_FALSE(m_lock->hasPassword());
    // Once removed, the old password no longer verifies: having no password does not mean that any
    // entry passes.
    EXPECT_FALSE(m_lock->verify(QStringLiteral("abcd")));
}

} // namespace
