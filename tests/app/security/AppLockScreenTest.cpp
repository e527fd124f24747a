// The lock screen offscreen over a real lock manager (in-memory keyring): the unlock button's
// states, a wrong and a right password, and its pictures.
#include "Quorvel/features/security/AppLockManager.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::AppLockManager;
using quorvel::test::ScreenHarness;

namespace {

// Runs the lock screen's QML offscreen over a real AppLockManager that SetUp has already closed.
// Keys and clicks go in through the harness. The results come back from two sides: the QML root's
// failed and shake properties, and the manager's isLocked(). The harness and the manager share one
// lock pointer, so an unlock made on the screen shows in m_lock directly.
class AppLockScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch and the password are both in place before start(), so the lock is closed by
        // the time the screen loads. If a fatal assertion fails here, gtest skips the test body.
        m_defaults.set(AppLockManager::kEnabled.key(), true);
        ASSERT_TRUE(platform::runSync(m_lock.setPassword(QStringLiteral("abcd"))));
        m_lock.start();
        ASSERT_TRUE(m_lock.isLocked());
        ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockScreen.qml")),
                           {{QStringLiteral("lock"), QVariant::fromValue(&m_lock)}}, {.size = QSize(900, 640)}));
        h.settle();
    }

    // Members are destroyed from the bottom up: the harness with its loaded screen goes before the
    // lock it points to, the lock before its defaults and keychain queue, and the directory last.
    // Keep this order when adding members.
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
    platform::KeychainQueue m_keychain{std::make_shared<platform::InMemoryKeychain>()};
    AppLockManager m_lock{m_defaults, {nullptr, &m_keychain, QDBusConnection(QString())}};
    ScreenHarness h;
};

TEST_F(AppLockScreenTest, AnEmptyFieldLeavesTheButtonInertButReturnStillChecks)
{
    QQuickItem *unlock = h.require(QStringLiteral("appLockUnlock"));
    QQuickItem *field = h.require(QStringLiteral("appLockPassword"));
    EXPECT_TRUE(field->hasActiveFocus()) << "the caret is in the field at once";
    EXPECT_EQ(h.pixel(unlock, QPointF(20, 21)).name(), QStringLiteral("#98bfff"));
    // The click has to come before the Return below. Once Return has set failed, a click that
    // wrongly ran the check could no longer be told from one that did nothing.
    h.click(unlock);
    EXPECT_FALSE(h.root()->property("failed").toBool()) << "the disabled button does nothing";

    h.writeVariants(QStringLiteral("app-lock-screen"));
    h.key(Qt::Key_Return);
    EXPECT_TRUE(h.root()->property("failed").toBool()) << "Return in the empty field checks and fails";
    EXPECT_TRUE(h.root()->property("shake").toBool());
    EXPECT_TRUE(m_lock.isLocked());
}

TEST_F(AppLockScreenTest, AWrongPasswordEmptiesAndMarksTheFieldTheRightOneUnlocks)
{
    QQuickItem *field = h.require(QStringLiteral("appLockPassword"));
    QQuickItem *row = h.require(QStringLiteral("appLockFieldRow"));
    QQuickItem *message = h.require(QStringLiteral("appLockMessage"));
    // Height and border colour are taken before the first failure, as the idle values that the
    // checks after the loop compare with.
    const double rowHeight = message->parentItem()->height();
    const QColor idleBorder = row->property("border").value<QObject *>()->property("color").value<QColor>();

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Nothing clicks the field between the rounds, so the second "abce" arrives only because
        // the refused field keeps the focus.
        h.type(QStringLiteral("abce"));
        h.key(Qt::Key_Return);
        EXPECT_EQ(field->property("text").toString(), QString());
        EXPECT_TRUE(field->hasActiveFocus());
        EXPECT_EQ(message->property("text").toString(), QStringLiteral("密码错误，请重试"));
        // shake is a toggle, not a state: the first failure turns it true and the second turns it
        // back to false. A handler that merely set it to true would fail in the second round.
        EXPECT_EQ(h.root()->property("shake").toBool(), attempt == 0) << "every wrong attempt shakes once more";
    }
    const QColor failedBorder = row->property("border").value<QObject *>()->property("color").value<QColor>();
    EXPECT_NE(failedBorder, idleBorder);
    // Bounds instead of an exact colour: the border must be clearly red, whatever the precise
    // shade.
    EXPECT_GT(failedBorder.red(), 200);
    EXPECT_LT(failedBorder.green(), 100);
    EXPECT_DOUBLE_EQ(message->parentItem()->height(), rowHeight) << "the message row keeps its height";
    // These two letters stay in the field, and the "cd" typed further down completes "abcd", the
    // right password. Anything that empties the field in between makes the unlock fail.
    h.type(QStringLiteral("ab"));
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("密码错误，请重试")) << "typing keeps the message";
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return row->property("shakePhase").toDouble() == 1.0; }))
        << "the shake ends where it began";
    h.writeVariants(QStringLiteral("app-lock-screen-failed"));

    h.type(QStringLiteral("cd"));
    h.click(h.require(QStringLiteral("appLockUnlock")));
    EXPECT_FALSE(m_lock.isLocked());
    EXPECT_FALSE(h.root()->property("failed").toBool());
    EXPECT_EQ(field->property("text").toString(), QString());
}

// After a wrong password the message reads on one line in every language and text size: beside
// "忘记密码？" where both fit, else on a line of its own above it (English at the largest size),
// never broken beside it; the link stays inside the row, above the unlock button.
TEST_F(AppLockScreenTest, TheMessageKeepsToOneLineBesideOrAboveTheLink)
{
    QQuickItem *message = h.require(QStringLiteral("appLockMessage"));
    QQuickItem *forgot = h.require(QStringLiteral("appLockForgot"));
    QQuickItem *row = h.require(QStringLiteral("appLockMessageRow"));
    h.type(QStringLiteral("abce"));
    h.key(Qt::Key_Return);
    const struct {
        const char *language;
        int level;
        bool sideBySide;
    } variants[] = {{"zh-Hans", 1, true}, {"zh-Hant", 4, true}, {"en", 1, true}, {"en", 4, false}};
    for (const auto &v : variants) {
        // The wrong password was entered once, before the loop, so the message has to survive the
        // change of language and text size. Settling comes after both changes, so that the
        // rectangles below are those of the new layout.
        h.setLanguage(QString::fromLatin1(v.language));
        h.setFontLevel(v.level);
        h.settle();
        SCOPED_TRACE(std::string(v.language) + " at level " + std::to_string(v.level));
        EXPECT_EQ(row->property("sideBySide").toBool(), v.sideBySide);
        EXPECT_EQ(message->property("lineCount").toInt(), 1);
        EXPECT_FALSE(h.sceneRect(message).intersects(h.sceneRect(forgot)));
        EXPECT_LE(h.sceneRect(forgot).bottom(), h.sceneRect(row).bottom());
        EXPECT_LE(h.sceneRect(row).bottom(), h.sceneRect(h.require(QStringLiteral("appLockUnlock"))).top());
    }
    // The loop ends with English at level 4, so the stacked layout is the one on the screen here.
    h.writeVariants(QStringLiteral("app-lock-screen-failed-stacked"));
}

} // namespace
