// What screen readers learn of the lock's masked fields: the lock screen and both password
// sheets, each with a password typed, walked through the accessibility tree. No node may tell
// the typed text; each field is there, named as the user reads it.
#include "Quorvel/features/security/AppLockManager.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::AppLockManager;
using quorvel::test::ScreenHarness;

namespace {

TEST(SecureFieldsAccessibility, TheLockScreenAndSheetsTellTheirFieldsNamesNeverTheirText)
{
    QTemporaryDir dir;
    platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    platform::KeychainQueue keychain(std::make_shared<platform::InMemoryKeychain>());
    AppLockManager lock(defaults, {nullptr, &keychain, QDBusConnection(QString())});
    ASSERT_TRUE(platform::runSync(lock.setPassword(QStringLiteral("abcd"))));

    const struct {
        const char *view;
        QStringList fields;
        // The secret goes into each field in turn (Tab moves on).
        int typed;
    } screens[] = {
        {"AppLockScreen", {QStringLiteral("锁定密码")}, 1},
        {"SetAppLockPasswordSheet", {QStringLiteral("输入密码（至少 4 位）"), QStringLiteral("再次输入密码")}, 2},
        {"DisableAppLockSheet", {QStringLiteral("锁定密码")}, 1},
    };
    const QString secret = QStringLiteral("1234zq");
    for (const auto &screen : screens) {
        SCOPED_TRACE(screen.view);
        ScreenHarness h;
        ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/security/%1.qml").arg(QLatin1String(screen.view))),
                           {{QStringLiteral("lock"), QVariant::fromValue(&lock)}}, {.size = QSize(900, 640)}));
        h.settle();
        for (int i = 0; i < screen.typed; ++i) {
            if (i > 0)
                h.key(Qt::Key_Tab);
            h.type(secret);
        }
        const ScreenHarness::AccessibleTree tree = h.accessibleTree();
        EXPECT_FALSE(tree.told.contains(QStringLiteral("1234"))) << tree.told.toStdString();
        EXPECT_EQ(tree.passwordFields, screen.fields) << tree.told.toStdString();
    }
}

} // namespace
