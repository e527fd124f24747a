// The forgotten lock password against the stand-in's passport: whose password passes, the
// human check it may ask for, and what each purpose does after the check.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/features/security/AppLockManager.h"
#include "Quorvel/features/security/AppLockPasswordChange.h"
#include "Quorvel/features/security/ForgotLockPasswordModel.h"
#include "platform/keychain/KeychainQueue.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

using Purpose = ForgotLockPasswordModel::Purpose;

class ForgotLockPasswordModelTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The environment comes before the lock, which takes a pointer to the environment's
        // keychain queue.
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        m_lock = std::make_unique<AppLockManager>(
            *m_defaults, AppLockManager::Dependencies{m_clock, &env().keychainQueue(), QDBusConnection(QString())});
        ASSERT_TRUE(run(m_lock->setPassword(QStringLiteral("old1"))));
    }
    void TearDown() override
    {
        // The lock points into the environment, so it is destroyed before the base fixture's
        // teardown begins.
        m_lock.reset();
        AppEnvironmentTest::TearDown();
    }
    std::unique_ptr<ForgotLockPasswordModel> makeModel(Purpose purpose)
    {
        // Call this after logIn() and storeSavedLogin(): the tests expect the finished model to
        // know the signed-in user and the saved account without a further step.
        auto model = std::make_unique<ForgotLockPasswordModel>(
            ForgotLockPasswordServices{env().screenServices(), env().savedLoginStore(), env().authService()}, *m_lock,
            purpose);
        // Pending keychain work is let finish first, since callers read the account as soon as
        // they have the model.
        settleKeychain();
        settle();
        return model;
    }
    bool checked(ForgotLockPasswordModel &model)
    {
        // True means that the check ended, not that it passed; false means that ten seconds went
        // by. The wait relies on verifying() being true when verify() returns, otherwise it would
        // end before the check had begun.
        return waitUntil([&] { return !model.verifying(); }, std::chrono::seconds(10));
    }
    void addAccount(const QByteArray &json)
    {
        service().testControl("POST", czk::ServiceHosts::current().passport, QStringLiteral("/__test/passport/account"), json);
    }

    std::unique_ptr<AppLockManager> m_lock;
};

TEST_F(ForgotLockPasswordModelTest, SignedInTheAccountsPasswordResetsTheLockPassword)
{
    logIn();
    storeSavedLogin(kDemoUserId);
    auto model = makeModel(Purpose::reset);
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(model->accountForVerification(), QStringLiteral("demo")) << "the saved login of the same user";
    // The card shows the user id, while the check sends the saved login's name "demo".
    EXPECT_EQ(model->cardAccountLine(), QStringLiteral("Zarn账号：%1").arg(kDemoUserId));
    EXPECT_EQ(model->explanation(), QStringLiteral("输入当前登录账号的密码验证身份，验证通过后可重新设置锁定密码。"));
    QSignalSpy cleared(model.get(), &ForgotLockPasswordModel::passwordCleared);
    QSignalSpy done(model.get(), &ForgotLockPasswordModel::done);

    model->verify(QStringLiteral("wrong"));
    ASSERT_TRUE(checked(*model));
    EXPECT_EQ(model->error(), QStringLiteral("账号或密码错误"));
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(model->verified());

    model->verify(QStringLiteral("demo-password"));
    ASSERT_TRUE(checked(*model));
    EXPECT_TRUE(model->verified());
    EXPECT_EQ(model->error(), QString());
    EXPECT_TRUE(m_lock->verify(QStringLiteral("old1"))) << "nothing changes before the new password";

    // The two refusals set their error before the call returns, so they need no wait. Four blanks
    // are then accepted: a password is not trimmed, and blanks count towards the four characters.
    // Storing takes time, hence the wait for done.
    model->saveNewPassword(QStringLiteral("abc"), QStringLiteral("abc"));
    EXPECT_EQ(model->error(), QStringLiteral("密码至少需要 4 位"));
    model->saveNewPassword(QStringLiteral("abcd"), QStringLiteral("abce"));
    EXPECT_EQ(model->error(), QStringLiteral("两次输入的密码不一致"));
    model->saveNewPassword(QStringLiteral("    "), QStringLiteral("    "));
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_TRUE(m_lock->verify(QStringLiteral("    ")));
}

TEST_F(ForgotLockPasswordModelTest, SignedInWithoutASavedLoginTheUserIdIsSentAndDisableRemovesThePassword)
{
    logIn();
    auto model = makeModel(Purpose::disable);
    // With no saved login to give a name, the numeric user id in decimal stands in as the account.
    EXPECT_EQ(model->accountForVerification(), QString::number(kDemoUserId));
    QSignalSpy done(model.get(), &ForgotLockPasswordModel::done);
    model->verify(QStringLiteral("demo-password"));
    // Waits for the signal and not just for the end of the check, because the lock password is
    // gone only when done(true) arrives.
    ASSERT_TRUE(waitUntil([&] { return done.count() == 1; }));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_FALSE(model->verified()) << "no new-password step";
    EXPECT_FALSE(m_lock->hasPassword());
}

TEST_F(ForgotLockPasswordModelTest, SignedOutAHumanCheckIsAskedOnceThenARepeatedRequestFails)
{
    // The account lists two codes for its logins: the first attempt below leads to the human
    // check, the repeat with a ticket to a refusal.
    addAccount(R"({"user_id": 77001, "account": "checked", "mobile": "13700137000", "password": "pw-77",
                   "user_name": "Checked", "extra": {"captcha_codes": [40103000, 20026]}})");
    auto model = makeModel(Purpose::reset);
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(model->accountFixed());
    model->setAccount(QStringLiteral("   "));
    // This attempt ends at the error without sending anything, which the count of two login
    // requests at the end confirms.
    model->verify(QStringLiteral("pw-77"));
    EXPECT_EQ(model->error(), QStringLiteral("请输入账号和密码")) << "blanks are no account";

    QSignalSpy cleared(model.get(), &ForgotLockPasswordModel::passwordCleared);
    // The blanks around the name are dropped: the service finds the account "checked" and answers
    // with its human check.
    model->setAccount(QStringLiteral(" checked "));
    model->verify(QStringLiteral("pw-77"));
    ASSERT_TRUE(checked(*model));
    EXPECT_TRUE(model->showCaptcha());
    EXPECT_EQ(model->error(), QString());
    EXPECT_EQ(cleared.count(), 0) << "the password is kept for the repeat";
    EXPECT_TRUE(model->captchaURL().toString().contains(QStringLiteral("/?ac=ali_captcha&client=")));

    // The password is handed in again together with the ticket. The check's page closes at once,
    // before the repeated login has its answer.
    model->captchaFinished(QStringLiteral("pw-77"), QStringLiteral("ticket-1"));
    EXPECT_FALSE(model->showCaptcha());
    ASSERT_TRUE(checked(*model));
    EXPECT_EQ(model->error(), QStringLiteral("人机验证未通过，请重试"));
    EXPECT_EQ(cleared.count(), 1);
    // Two requests are the first attempt and the one repeat; a second refusal does not start
    // another round. The ticket travels in the body of the last one.
    const auto logins = requestsTo(QStringLiteral("login/login"));
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logins.back().body.contains("ali_captcha=ticket-1"));
    EXPECT_TRUE(m_lock->verify(QStringLiteral("old1")));
}

TEST_F(ForgotLockPasswordModelTest, SignedOutWithASavedLoginOnlyThatAccountPasses)
{
    storeSavedLogin(kDemoUserId + 1); // the saved login's user is not the demo account
    auto model = makeModel(Purpose::disable);
    EXPECT_TRUE(model->accountFixed());
    EXPECT_EQ(model->account(), QStringLiteral("demo"));
    model->setAccount(QStringLiteral("someone-else"));
    EXPECT_EQ(model->accountForVerification(), QStringLiteral("demo")) << "the field is fixed";

    QSignalSpy done(model.get(), &ForgotLockPasswordModel::done);
    // The password itself is right, but it belongs to kDemoUserId while the saved login names
    // kDemoUserId + 1. A correct password for another user must not remove the lock.
    model->verify(QStringLiteral("demo-password"));
    ASSERT_TRUE(checked(*model));
    EXPECT_EQ(model->error(), QStringLiteral("该账号与当前登录账号不一致"));
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(m_lock->hasPassword());
}

// The lock's removing sheet as another screen asks for it: "忘记密码？" opens the forgotten-password
// sheet over it, and that sheet's success is the removing sheet's answer.
TEST_F(ForgotLockPasswordModelTest, TheRemovingSheetSucceedsWhenItsForgottenPasswordSheetDoes)
{
    // Filled in by the callback below and declared before change, which keeps references to them
    // through that callback.
    const QObject *over = nullptr;
    std::optional<Purpose> purpose;
    // The callback takes the place of the host that opens sheets. It records what was asked for
    // and answers true, as the forgotten-password sheet does on success, so no second sheet is
    // loaded.
    AppLockPasswordChange change(
        ForgotLockPasswordServices{env().screenServices(), env().savedLoginStore(), env().authService()}, *m_lock,
        [&](QUrl url, QVariantMap properties, SheetHost::Over asked) -> QCoro::Task<std::optional<QVariant>> {
            EXPECT_EQ(url, QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockForgotPasswordSheet.qml")));
            // The purpose is copied out during the call, as the test does nothing to keep the
            // model alive afterwards.
            if (auto *model = properties.value(QStringLiteral("model")).value<ForgotLockPasswordModel *>())
                purpose = model->purpose();
            over = asked.from();
            co_return QVariant(true);
        });
    // Declared after change, so that the loaded sheet is destroyed before the object it points to.
    ScreenHarness h;
    QQuickItem *sheet = h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/security/AppLockPasswordChangeSheet.qml")),
                               {{QStringLiteral("lock"), QVariant::fromValue(m_lock.get())},
                                {QStringLiteral("enabling"), false},
                                {QStringLiteral("change"), QVariant::fromValue(&change)}});
    ASSERT_TRUE(sheet);
    h.settle();
    // The signal is declared in QML and has no C++ member to point to, hence the string form.
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    h.click(h.require(QStringLiteral("disableLockForgot")));
    ASSERT_TRUE(waitUntil([&] { return !answered.isEmpty(); }));
    EXPECT_TRUE(answered.at(0).at(0).toBool());
    EXPECT_EQ(purpose, Purpose::disable);
    // The removing sheet names itself as the one to open over, which places the second sheet above
    // it.
    EXPECT_EQ(over, sheet);
}

TEST_F(ForgotLockPasswordModelTest, TheSheetSignedOutSignedInAndAtItsNewPassword)
{
    const auto show = [&](ScreenHarness &h, ForgotLockPasswordModel &model) {
        EXPECT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/security/ForgotAppLockPasswordSheet.qml")),
                           {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
        h.settle();
    };
    {
        // The signed-out model and its harness live in a block of their own, so both are gone
        // before logIn() changes the session.
        auto signedOut = makeModel(Purpose::reset);
        ScreenHarness h;
        show(h, *signedOut);
        EXPECT_TRUE(h.require(QStringLiteral("forgotAccount"))->isVisible());
        EXPECT_FALSE(h.require(QStringLiteral("forgotAccountCard"))->isVisible());
        EXPECT_FALSE(h.require(QStringLiteral("lockSheetConfirm"))->isEnabled()) << "no account, no password";
        // Typed without a click: signed out, the account field has the focus at first; signed in,
        // the password field has it.
        h.type(QStringLiteral("someone"));
        EXPECT_EQ(signedOut->account(), QStringLiteral("someone"));
        h.writeVariants(QStringLiteral("lock-forgot-signed-out"));
    }
    logIn();
    auto signedIn = makeModel(Purpose::reset);
    ScreenHarness h;
    show(h, *signedIn);
    EXPECT_TRUE(h.require(QStringLiteral("forgotAccountCard"))->isVisible());
    QQuickItem *password = h.require(QStringLiteral("forgotPassword"));
    EXPECT_TRUE(password->hasActiveFocus());
    h.type(QStringLiteral("wrong"));
    {
        // Screen readers learn the field's name, never the typed text.
        const ScreenHarness::AccessibleTree tree = h.accessibleTree();
        EXPECT_FALSE(tree.told.contains(QStringLiteral("wrong"))) << tree.told.toStdString();
        EXPECT_TRUE(tree.passwordFields.contains(QStringLiteral("账号密码"))) << tree.told.toStdString();
    }
    h.key(Qt::Key_Return);
    ASSERT_TRUE(checked(*signedIn));
    h.settle();
    EXPECT_EQ(password->property("text").toString(), QString()) << "a refused password is emptied";
    h.takeWarnings(); // the service's refusal, logged
    h.writeVariants(QStringLiteral("lock-forgot-signed-in-error"));

    h.type(QStringLiteral("demo-password"));
    h.click(h.require(QStringLiteral("lockSheetConfirm")));
    ASSERT_TRUE(checked(*signedIn));
    // The new-password step may appear a little after the check has ended, so its visibility is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return h.require(QStringLiteral("forgotNewStep"))->isVisible(); }));
    // The letters land in the new step's first field, so the focus must have moved there. The
    // second field is still empty, yet the error is about length: that rule is tested before the
    // two entries are compared.
    h.type(QStringLiteral("abc"));
    h.key(Qt::Key_Return);
    EXPECT_EQ(signedIn->error(), QStringLiteral("密码至少需要 4 位"));
    const ScreenHarness::AccessibleTree tree = h.accessibleTree();
    EXPECT_FALSE(tree.told.contains(QStringLiteral("abc"))) << tree.told.toStdString();
    EXPECT_TRUE(tree.passwordFields.contains(QStringLiteral("输入密码（至少 4 位）")));
    EXPECT_TRUE(tree.passwordFields.contains(QStringLiteral("再次输入密码")));
    h.writeVariants(QStringLiteral("lock-forgot-new-password"));
}

} // namespace
} // namespace quorvel::test
