// The login window over the stand-in service: the header taps that open the environment panel,
// the QR sign-in following the tabs, the automatic sign-in, the error alert, the environment
// panel's switches on the next request, the forms' enabling rules and the screenshots of the
// tabs, the QR phases, the SMS countdown and the panel.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/api/APIClient.h"
#include "Quorvel/shell/app/AppLoginServices.h"
#include "Quorvel/features/login/LoginWindowModel.h"
#include "Quorvel/foundation/ui/SheetHost.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QtMath>

namespace quorvel::test {
namespace {

using Phase = LoginViewModel::QRPhase::Kind;

const QString kQRHost = QStringLiteral("qrcodeapi.zarn.example");
const QString kTokenPath = QStringLiteral("/api/1.0/os_mac/2.3.1/token");
const QString kStatusPath = QStringLiteral("/get/status/");
const QString kLoginWindow = QStringLiteral("qrc:/Quorvel/features/login/LoginWindow.qml");

class LoginWindowTest : public AppEnvironmentTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_shell.reset();
        AppEnvironmentTest::TearDown();
    }

    LoginWindowModel &shell(bool releaseBuild = false)
    {
        if (!m_env)
            makeEnvironment();
        if (!m_shell) {
            LoginWindowModel::Dependencies dependencies;
            dependencies.clock = m_clock;
            dependencies.releaseBuild = releaseBuild;
            dependencies.workspace = m_workspace.get();
            m_shell = std::make_unique<LoginWindowModel>(env().environmentSwitchServices(), loginServices(env()), std::move(dependencies));
        }
        return *m_shell;
    }
    LoginViewModel &model() { return *shell().model(); }
    ScreenHarness &show(const ScreenOptions &options = {}, bool releaseBuild = false)
    {
        m_harness = std::make_unique<ScreenHarness>();
        m_harness->load(QUrl(kLoginWindow), {{QStringLiteral("shell"), QVariant::fromValue(&shell(releaseBuild))}},
                        options);
        return *m_harness;
    }
    ScreenHarness &h() { return *m_harness; }
    void wait(const std::function<bool()> &condition, const char *what)
    {
        ASSERT_TRUE(waitUntil(condition)) << what;
    }
    void waitReady()
    {
        wait([&] { return model().qr()->qrPhase().kind == Phase::ready && !uid().isEmpty(); }, "the code shows");
    }
    // The code shown now, as its status requests name it: empty until the first status request
    // after the latest token request (the code shows before its first status request is sent,
    // and until then the last one logged is the previous code's).
    QString uid()
    {
        const auto tokens = requestsTo(kTokenPath);
        const auto calls = requestsTo(kStatusPath);
        if (calls.empty() || (!tokens.empty() && calls.back().id < tokens.back().id))
            return QString();
        return calls.back().queryItems().value(QStringLiteral("uid"));
    }
    void phone(int status)
    {
        const QByteArray body = QStringLiteral(R"({"uid":"%1","status":%2})").arg(uid()).arg(status).toUtf8();
        service().testControl("POST", kQRHost, QStringLiteral("/__test/qrcode/state"), body);
    }
    QQuickItem *tab(const QString &raw) { return h().require(QStringLiteral("loginTab-") + raw); }
    void tapHeader(int times)
    {
        for (int i = 0; i < times; ++i)
            h().click(h().require(QStringLiteral("loginHeader")));
        h().settle();
    }
    // Shown whole (it fades in and out).
    bool panelShown() { return h().require(QStringLiteral("envSwitchPanel"))->opacity() == 1.0; }
    // Gone from the screen and from the accessibility tree: a hidden panel would stay there with its
    // rows.
    bool panelGone()
    {
        return !h().require(QStringLiteral("envSwitchPanel"))->isVisible()
               && !h().accessibleTree().told.contains(QStringLiteral("环境切换"));
    }
    QVariantMap panelRow(const QString &id)
    {
        for (const QVariant &row : shell().environmentPanel()->rows())
            if (row.toMap().value(QStringLiteral("id")) == id)
                return row.toMap();
        return {};
    }
    // The alert the window shows now, if any.
    QQuickItem *currentSheet() { return SheetHost::of(h().window())->currentSheet(); }

    std::unique_ptr<LoginWindowModel> m_shell;
    std::unique_ptr<ScreenHarness> m_harness;
};

// ---- the shell

TEST_F(LoginWindowTest, FiveHeaderTapsOpenThePanelFourDoNot)
{
    show();
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("loginHeader"))), QStringLiteral("Quorvel"));
    EXPECT_TRUE(panelGone());
    tapHeader(4);
    EXPECT_FALSE(shell().showEnvSwitch());
    // Taps count however far apart, across tab changes.
    h().click(tab(QStringLiteral("账号登录")));
    tapHeader(1);
    EXPECT_TRUE(shell().showEnvSwitch());
    EXPECT_EQ(shell().logoTaps(), 0);
    wait([&] { return panelShown(); }, "the panel fades in");
    EXPECT_TRUE(h().accessibleTree().told.contains(QStringLiteral("环境切换")));

    // A tap inside the card leaves it; "取消" closes it; four more taps do not open it again.
    h().click(h().require(QStringLiteral("envSwitchCard")), QPointF(140, 6));
    EXPECT_TRUE(shell().showEnvSwitch());
    h().click(h().require(QStringLiteral("envSwitchCancel")));
    EXPECT_FALSE(shell().showEnvSwitch());
    wait([&] { return panelGone(); }, "the panel fades out");
    tapHeader(4);
    EXPECT_FALSE(shell().showEnvSwitch());
    tapHeader(1);
    EXPECT_TRUE(shell().showEnvSwitch());
    wait([&] { return panelShown(); }, "the panel fades in again");
    // A tap on the dimmed backdrop closes it.
    h().click(h().require(QStringLiteral("envSwitchPanel")), QPointF(8, 8));
    EXPECT_FALSE(shell().showEnvSwitch());
}

TEST_F(LoginWindowTest, LeavingTheQRTabStopsTheStatusRequestsAndComingBackFetchesANewCode)
{
    show();
    EXPECT_EQ(shell().tab(), LoginWindowModel::Tab::qr);
    waitReady();
    const QString firstCode = uid();
    EXPECT_EQ(requestsTo(kTokenPath).size(), 1u);

    h().click(tab(QStringLiteral("账号登录")));
    EXPECT_EQ(shell().tab(), LoginWindowModel::Tab::password);
    EXPECT_FALSE(model().qr()->hasPollTask());
    EXPECT_TRUE(h().item(QStringLiteral("passwordSubmit")));
    const size_t statusRequests = requestsTo(kStatusPath).size();
    // The phone scans: a running poll would ask again and show it.
    phone(1);
    settle(20);
    h().click(tab(QStringLiteral("短信登录")));
    settle(20);
    EXPECT_EQ(requestsTo(kStatusPath).size(), statusRequests) << "no status request after leaving the tab";
    EXPECT_NE(model().qr()->qrPhase().kind, Phase::scanned);

    h().click(tab(QStringLiteral("扫码登录")));
    wait([&] { return requestsTo(kTokenPath).size() == 2; }, "a new code is fetched");
    waitReady();
    EXPECT_NE(uid(), firstCode);
    EXPECT_TRUE(h().require(QStringLiteral("qrCodePicture"))->isVisible());
}

TEST_F(LoginWindowTest, AutomaticSignInRunsOncePerStart)
{
    storeSavedLogin(kDemoUserId);
    makeEnvironment();
    ASSERT_TRUE(env().sessionServices().pendingAutoLogin());
    show();
    wait([&] { return shell().tab() == LoginWindowModel::Tab::password; }, "the saved login read, the sign-in starts");
    EXPECT_TRUE(model().consent()->agreedToTerms()) << "no consent card";
    wait([&] { return env().hasSession(); }, "signed in with the saved login");
    EXPECT_FALSE(model().consent()->showAgreementPrompt());
    EXPECT_FALSE(env().sessionServices().pendingAutoLogin());

    // After a sign-out the next login screen of the run stays on the QR tab.
    env().logout(false);
    settle();
    m_harness.reset();
    m_shell.reset();
    const size_t logins = requestsTo(QStringLiteral("login/login")).size();
    show();
    EXPECT_EQ(shell().tab(), LoginWindowModel::Tab::qr);
    wait([&] { return model().password()->hasLoadedSavedLogin(); }, "the keychain answers");
    EXPECT_EQ(model().password()->account(), QStringLiteral("demo")) << "the saved login is filled in";
    settle(20);
    EXPECT_EQ(requestsTo(QStringLiteral("login/login")).size(), logins);
    EXPECT_FALSE(env().hasSession());
}

// From the keyboard alone: Return in the password field brings the consent card, which takes the
// focus on "同意并继续" and keeps Tab among its own controls; Escape declines, Return agrees.
TEST_F(LoginWindowTest, TheConsentCardTakesTheKeyboard)
{
    show();
    h().click(tab(QStringLiteral("账号登录")));
    model().password()->setAccount(QStringLiteral("demo"));
    model().password()->setPassword(QStringLiteral("demo-password"));
    QQuickItem *field = h().require(QStringLiteral("passwordPasswordField"));
    h().click(field, QPointF(4, 22));
    const auto focusInCard = [&] {
        return h().require(QStringLiteral("consentCardSlot"))->isAncestorOf(h().window()->activeFocusItem());
    };
    for (const bool agree : {false, true}) {
        h().key(Qt::Key_Return);
        wait([&] { return model().consent()->showAgreementPrompt(); }, "Return signs in and the card asks first");
        wait([&] { return focusInCard(); }, "the card takes the focus");
        EXPECT_EQ(h().window()->activeFocusItem()->objectName(), QStringLiteral("agreementAgree"));
        for (int i = 0; i < 4; ++i) {
            h().key(Qt::Key_Tab);
            EXPECT_TRUE(focusInCard()) << "Tab " << i + 1 << " left the card for "
                                       << qPrintable(h().window()->activeFocusItem()->objectName());
        }
        if (!agree) {
            h().key(Qt::Key_Escape);
            wait([&] { return !model().consent()->showAgreementPrompt(); }, "Escape closes the card");
            EXPECT_FALSE(model().consent()->agreedToTerms());
            wait([&] { return !h().require(QStringLiteral("consentOverlay"))->isVisible(); }, "the card fades out");
            h().click(field, QPointF(4, 22));
            continue;
        }
        // Back on "同意并继续", whose Return agrees as the card's own default.
        for (int i = 0; i < 4 && h().window()->activeFocusItem()->objectName() != QStringLiteral("agreementAgree"); ++i)
            h().key(Qt::Key_Tab);
        h().key(Qt::Key_Return);
        wait([&] { return env().hasSession(); }, "agreed and signed in");
        EXPECT_TRUE(model().consent()->agreedToTerms());
    }
}

TEST_F(LoginWindowTest, TheErrorAlertShowsTheServicesTextAndClosingItClearsIt)
{
    show();
    model().consent()->setAgreedToTerms(true);
    model().password()->setAccount(QStringLiteral("demo"));
    model().password()->setPassword(QStringLiteral("wrong"));
    h().click(tab(QStringLiteral("账号登录")));
    h().click(h().require(QStringLiteral("passwordSubmit")));
    wait([&] { return currentSheet() != nullptr; }, "the alert shows");
    const QString message = model().errorMessageText();
    EXPECT_FALSE(message.isEmpty());
    QQuickItem *title = ScreenHarness::findItem(h().window(), [](QQuickItem *item) {
        return item->property("text").toString() == QStringLiteral("提示");
    });
    ASSERT_TRUE(title);
    EXPECT_TRUE(ScreenHarness::findItem(h().window(), [&](QQuickItem *item) {
        return item->property("text").toString() == message;
    }));
    h().writeVariants(QStringLiteral("LoginWindow-error"));
    // Esc closes it like "好": the error is cleared, and the next one shows again.
    h().key(Qt::Key_Escape);
    wait([&] { return !model().errorMessage() && currentSheet() == nullptr; }, "closed and cleared");
    // The refused password is selected in its field, so that typing again replaces it.
    QQuickItem *input = h().require(QStringLiteral("passwordPasswordField"))->findChild<QQuickItem *>(QStringLiteral("underlineFieldInput"));
    ASSERT_TRUE(input);
    wait([&] { return input->hasActiveFocus() && input->property("selectedText").toString() == QStringLiteral("wrong"); },
         "the password is selected");
    h().type(QStringLiteral("again"));
    EXPECT_EQ(model().password()->password(), QStringLiteral("again"));
    h().key(Qt::Key_Return);
    wait([&] { return currentSheet() != nullptr; }, "Return signs in again; the next error shows");
    h().key(Qt::Key_Return);
    wait([&] { return !model().errorMessage() && currentSheet() == nullptr; }, "好 clears it");
    EXPECT_FALSE(h().takeWarnings().filter(QStringLiteral("passwordLogin failed")).isEmpty());
}

TEST_F(LoginWindowTest, TheConsoleScansAndConfirmsTheShownCode)
{
    show();
    waitReady();
    const QString console = QStringLiteral("127.0.0.1");
    const QString page = QString::fromUtf8(service().testControl("GET", console, QStringLiteral("/console")));
    EXPECT_TRUE(page.contains(uid())) << "the code waits for a phone";
    EXPECT_TRUE(page.contains(QStringLiteral("demo-password")));
    const QByteArray scan = QStringLiteral(R"({"uid":"%1","action":"scan"})").arg(uid()).toUtf8();
    service().testControl("POST", console, QStringLiteral("/console/qrcode"), scan);
    wait([&] { return model().qr()->qrPhase().kind == Phase::scanned; }, "scanned from the console");
    const QByteArray confirm =
        QStringLiteral(R"({"uid":"%1","action":"confirm","user_id":%2})").arg(uid()).arg(kDemoUserId).toUtf8();
    service().testControl("POST", console, QStringLiteral("/console/qrcode"), confirm);
    wait([&] { return env().hasSession(); }, "signed in");
    EXPECT_EQ(env().session()->userId, kDemoUserId);
}

// ---- the environment panel

TEST_F(LoginWindowTest, TheGreySwitchCookieAndTheIntranetHostTakeEffectOnTheNextRequest)
{
    show();
    waitReady();
    tapHeader(5);
    wait([&] { return panelShown(); }, "the panel shows");
    EXPECT_EQ(panelRow(QStringLiteral("gray")).value(QStringLiteral("subtitle")), QStringLiteral("当前环境：生产"));
    EXPECT_EQ(h().require(QStringLiteral("envRowSymbol-gray"))->property("color").value<QColor>().name(),
              QStringLiteral("#00c853"));
    h().writeVariants(QStringLiteral("LoginWindow-environmentPanel"));

    h().click(h().require(QStringLiteral("envRowSwitch-gray")));
    EXPECT_TRUE(env().apiClient().grayEnvironment());
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("grayEnvironment")));
    h().settle();
    EXPECT_EQ(h().require(QStringLiteral("envRowSubtitle-gray"))->property("text").toString(),
              QStringLiteral("当前环境：灰度"));
    EXPECT_EQ(panelRow(QStringLiteral("gray")).value(QStringLiteral("symbol")), QStringLiteral("testtube.2"));
    // The next request carries the opt-in cookie after the others.
    model().qr()->startQRLogin();
    wait([&] { return requestsTo(kTokenPath).size() == 2; }, "the next request");
    const QByteArray cookie = requestsTo(kTokenPath).back().header("Cookie");
    EXPECT_TRUE(cookie.endsWith("PLANKTORUS=1")) << cookie.toStdString();
    h().click(h().require(QStringLiteral("envRowSwitch-gray")));
    model().qr()->startQRLogin();
    wait([&] { return requestsTo(kTokenPath).size() == 3; }, "the request after");
    EXPECT_FALSE(requestsTo(kTokenPath).back().header("Cookie").contains("PLANKTORUS"));

    // The intranet moves the service's hosts to the intranet domain.
    h().click(h().require(QStringLiteral("envRowSwitch-intranet")));
    EXPECT_TRUE(env().apiClient().intranetEnvironment());
    EXPECT_EQ(panelRow(QStringLiteral("intranet")).value(QStringLiteral("subtitle")),
              QStringLiteral("当前网络：内网（.zarn-intranet.example）"));
    model().qr()->startQRLogin();
    wait([&] { return requestsTo(kTokenPath).size() == 4; }, "the intranet request");
    EXPECT_EQ(requestsTo(kTokenPath).back().host, QStringLiteral("qrcodeapi.zarn-intranet.example"));
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "the stand-in has no intranet host");
    EXPECT_FALSE(h().takeWarnings().filter(QStringLiteral("zarn-intranet.example")).isEmpty());
    h().click(h().require(QStringLiteral("envRowSwitch-intranet")));
    EXPECT_EQ(panelRow(QStringLiteral("intranet")).value(QStringLiteral("subtitle")),
              QStringLiteral("当前网络：外网（.zarn.example）"));

    // The cipher switch is stored for the next start.
    h().click(h().require(QStringLiteral("envRowSwitch-eczarn")));
    EXPECT_FALSE(env().apiClient().eczarnEnabled());
    EXPECT_EQ(m_defaults->object(QStringLiteral("eczarnEnabled")), QVariant(false));
}

TEST_F(LoginWindowTest, TheFailureLogRowAndTheReleaseBuildsCard)
{
    show({}, true);
    tapHeader(5);
    wait([&] { return panelShown(); }, "the panel shows");
    const QVariantList rows = shell().environmentPanel()->rows();
    ASSERT_EQ(rows.size(), 1) << "a release build lists the failure log only";
    EXPECT_EQ(h().item(QStringLiteral("envRowSwitch-gray")), nullptr);
    EXPECT_FALSE(h().require(QStringLiteral("envRevealFailureLog"))->isVisible());
    h().writeVariants(QStringLiteral("LoginWindow-environmentPanel-release"));

    h().click(h().require(QStringLiteral("envRowSwitch-failureLog")));
    EXPECT_TRUE(m_defaults->boolValue(QStringLiteral("transferFailureLogEnabled")));
    EXPECT_EQ(panelRow(QStringLiteral("failureLog")).value(QStringLiteral("symbol")),
              QStringLiteral("doc.text.magnifyingglass"));
    QQuickItem *reveal = h().require(QStringLiteral("envRevealFailureLog"));
    h().settle();
    ASSERT_TRUE(reveal->isVisible());
    h().writeVariants(QStringLiteral("LoginWindow-environmentPanel-release-logOn"));
    // No log yet: its folder is made and opened.
    h().click(reveal);
    ASSERT_EQ(m_workspace->opened.size(), 1);
    EXPECT_TRUE(QDir(m_workspace->opened.first()).exists());
    QFile log(QDir(m_workspace->opened.first()).filePath(QStringLiteral("failures.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    h().click(reveal);
    EXPECT_EQ(m_workspace->revealed, QStringList{log.fileName()});

    h().click(h().require(QStringLiteral("envRowSwitch-failureLog")));
    h().settle();
    EXPECT_FALSE(reveal->isVisible());
}

// ---- the forms

TEST_F(LoginWindowTest, ButtonsEnableByTheFormsRules)
{
    show();
    h().click(tab(QStringLiteral("账号登录")));
    QQuickItem *submit = h().require(QStringLiteral("passwordSubmit"));
    struct Case {
        QString account, password;
        bool enabled;
    };
    const Case cases[] = {{"", "", false}, {"a", "", false}, {"", "b", false}, {"a", "b", true}, {"a", "   ", true}};
    for (const auto &c : cases) {
        model().password()->setAccount(c.account);
        model().password()->setPassword(c.password);
        h().settle();
        EXPECT_EQ(submit->isEnabled(), c.enabled) << c.account.toStdString() << "/" << c.password.toStdString();
    }
    EXPECT_EQ(h().pixel(submit, QPointF(20, 21)).name(), QStringLiteral("#0863f7"));
    model().password()->setPassword({});
    h().settle();
    EXPECT_EQ(h().pixel(submit, QPointF(20, 21)).name(), QStringLiteral("#98bfff")) << "the disabled blue";
    // Return does nothing while disabled.
    h().key(Qt::Key_Return);
    settle();
    EXPECT_FALSE(model().errorMessage());

    // The eye shows the password without changing it.
    model().password()->setPassword(QStringLiteral("secret"));
    QQuickItem *field = h().require(QStringLiteral("passwordPasswordField"));
    QQuickItem *input = field->findChild<QQuickItem *>(QStringLiteral("underlineFieldInput"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->property("echoMode").toInt(), 2);
    h().click(h().require(QStringLiteral("passwordEyeToggle")));
    EXPECT_EQ(input->property("echoMode").toInt(), 0);
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("secret"));
    // Typing goes to the model; a click on the row's icon puts the caret in the field.
    h().click(field, QPointF(4, 22));
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_EQ(field->findChild<QQuickItem *>(QStringLiteral("underlineFieldLine"))->property("color").value<QColor>().name(),
              QStringLiteral("#2777f8"));
    h().type(QStringLiteral("!"));
    EXPECT_EQ(model().password()->password(), QStringLiteral("secret!"));
    h().writeVariants(QStringLiteral("LoginWindow-password"));

    // SMS: both fields; the country does not count; the code button counts down.
    h().click(tab(QStringLiteral("短信登录")));
    QQuickItem *smsSubmit = h().require(QStringLiteral("smsSubmit"));
    QQuickItem *send = h().require(QStringLiteral("smsSendCode"));
    EXPECT_FALSE(smsSubmit->isEnabled());
    model().sms()->setSmsMobile(QStringLiteral("1"));
    h().settle();
    EXPECT_FALSE(smsSubmit->isEnabled());
    model().sms()->setSmsCode(QStringLiteral(" "));
    h().settle();
    EXPECT_TRUE(smsSubmit->isEnabled());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(h().accessibleName(send), QStringLiteral("获取验证码"));
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("smsCountryButton"))), QStringLiteral("中国大陆 +86"));
    // The country follows a change of language while the window is open.
    h().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h().accessibleName(h().require(QStringLiteral("smsCountryButton"))), QStringLiteral("Chinese Mainland +86"));
    h().setLanguage(QStringLiteral("zh-Hans"));
    model().sms()->startSMSCountdown();
    h().settle();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(h().accessibleName(send), QStringLiteral("重新获取(60s)"));
    advance(1);
    h().settle();
    EXPECT_EQ(h().accessibleName(send), QStringLiteral("重新获取(59s)"));
    h().writeVariants(QStringLiteral("LoginWindow-sms-countdown"));
    for (int i = 0; i < 59; ++i)
        advance(1);
    h().settle();
    EXPECT_EQ(h().accessibleName(send), QStringLiteral("获取验证码"));
    EXPECT_TRUE(send->isEnabled());
    // The country button opens the picker.
    h().click(h().require(QStringLiteral("smsCountryButton")));
    EXPECT_TRUE(model().countries()->showCountryPicker());
    wait([&] { return currentSheet() != nullptr; }, "the country picker shows");
    h().key(Qt::Key_Escape);
    wait([&] { return !model().countries()->showCountryPicker(); }, "closing it lowers the flag");
}

// ---- the QR view

TEST_F(LoginWindowTest, TheQRViewInEachPhase)
{
    // Loading: the token answers late.
    service().script(ScriptedAnswer{"GET", kTokenPath, kQRHost, 200, {}, {}, {}, {}, false, {}, 1});
    service().script(ScriptedAnswer{"GET", kTokenPath, kQRHost, 502, {}, {}, {}, std::chrono::milliseconds(1500), false,
                                    {}, 1});
    show();
    // The first token call failed (the empty answer), the second is held: spinner only.
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "a failed code");
    EXPECT_TRUE(h().require(QStringLiteral("qrStatusCard"))->isVisible());
    EXPECT_EQ(h().require(QStringLiteral("qrStatusHint"))->property("text").toString(), QStringLiteral("点击重试"));
    h().writeVariants(QStringLiteral("LoginWindow-qr-failed"));
    // A click on the square retries at once.
    h().click(h().require(QStringLiteral("qrCodeBox")));
    EXPECT_EQ(model().qr()->qrPhase().kind, Phase::loading);
    h().settle();
    EXPECT_TRUE(h().require(QStringLiteral("qrSpinner"))->isVisible());
    EXPECT_FALSE(h().require(QStringLiteral("qrStatusCard"))->isVisible());
    EXPECT_FALSE(h().require(QStringLiteral("qrCodePicture"))->isVisible());
    h().writeVariants(QStringLiteral("LoginWindow-qr-loading"));
    wait([&] { return model().qr()->qrPhase().kind == Phase::failed; }, "the held call fails");

    h().click(h().require(QStringLiteral("qrRefresh")));
    waitReady();
    h().settle();
    QQuickItem *box = h().require(QStringLiteral("qrCodeBox"));
    EXPECT_TRUE(h().require(QStringLiteral("qrCodePicture"))->isVisible());
    EXPECT_EQ(h().pixel(box, QPointF(5, 90)).name(), QStringLiteral("#ffffff"));
    // A click on the square in the ready phase does nothing.
    const size_t tokens = requestsTo(kTokenPath).size();
    h().click(box);
    settle();
    EXPECT_EQ(requestsTo(kTokenPath).size(), tokens);
    h().writeVariants(QStringLiteral("LoginWindow-qr-ready"));
    // The caption, a sentence drawn in three pieces, is one node as wide as all three.
    QQuickItem *caption = h().require(QStringLiteral("qrCaption"));
    QAccessibleInterface *captionNode = QAccessible::queryAccessibleInterface(caption);
    ASSERT_NE(captionNode, nullptr);
    EXPECT_EQ(captionNode->text(QAccessible::Name), QStringLiteral("打开 Quorvel App 扫一扫登录"));
    double drawn = 0;
    for (QQuickItem *piece : caption->childItems())
        drawn += piece->width();
    EXPECT_GT(drawn, 120);
    EXPECT_GE(captionNode->rect().width(), qFloor(drawn));
    EXPECT_EQ(h().accessibleTree().told.count(QStringLiteral("扫一扫登录")), 1);

    phone(1);
    wait([&] { return model().qr()->qrPhase().kind == Phase::scanned; }, "scanned");
    h().settle();
    EXPECT_EQ(h().require(QStringLiteral("qrStatusTitle"))->property("text").toString(), QStringLiteral("扫码成功"));
    h().writeVariants(QStringLiteral("LoginWindow-qr-scanned"));

    phone(-1);
    wait([&] { return model().qr()->qrPhase().kind == Phase::expired; }, "expired");
    h().settle();
    EXPECT_EQ(h().require(QStringLiteral("qrStatusTitle"))->property("text").toString(), QStringLiteral("二维码失效"));
    EXPECT_FALSE(h().require(QStringLiteral("qrCodePicture"))->isVisible());
    h().writeVariants(QStringLiteral("LoginWindow-qr-expired"));
    const size_t expiredTokens = requestsTo(kTokenPath).size();
    h().click(box);
    wait([&] { return requestsTo(kTokenPath).size() == expiredTokens + 1; }, "a click on the expired code fetches one");
    waitReady();
    // The failed token calls were logged.
    EXPECT_FALSE(h().takeWarnings().filter(QStringLiteral("/token")).isEmpty());
}

// The sign-in tabs are page tabs to screen readers and the consent box a check box, told
// checked as the model is; Space ticks and clears it.
TEST_F(LoginWindowTest, TheTabsArePageTabsAndTheConsentBoxACheckBox)
{
    show();
    for (const QString &raw : {QStringLiteral("扫码登录"), QStringLiteral("账号登录"), QStringLiteral("短信登录")})
        EXPECT_EQ(ScreenHarness::accessibleRole(tab(raw)), QAccessible::PageTab) << raw.toStdString();
    h().click(tab(QStringLiteral("账号登录")));
    QQuickItem *box = h().require(QStringLiteral("agreementCheckbox"));
    EXPECT_EQ(ScreenHarness::accessibleRole(box), QAccessible::CheckBox);
    const auto toldChecked = [&] { return QAccessible::queryAccessibleInterface(box)->state().checked != 0; };
    ASSERT_FALSE(model().consent()->agreedToTerms());
    EXPECT_FALSE(toldChecked());
    box->forceActiveFocus(Qt::TabFocusReason);
    for (const bool agreed : {true, false}) {
        h().key(Qt::Key_Space);
        h().settle();
        EXPECT_EQ(model().consent()->agreedToTerms(), agreed);
        EXPECT_EQ(toldChecked(), agreed);
    }
    model().consent()->setAgreedToTerms(true);
    h().settle();
    EXPECT_TRUE(toldChecked()) << "the box follows the model";
}

// The window keeps 460 × 560 at every text size: what no longer fits scrolls, but the consent
// line (and the provider row above it) stays in view at the bottom, whole, in every language,
// and every tab's form reaches it.
TEST_F(LoginWindowTest, TheConsentLineStaysInTheWindowAtTheLargestTextSize)
{
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        for (int level : {1, 4}) {
            ScreenOptions options;
            options.language = QString::fromLatin1(language);
            options.fontLevel = level;
            show(options);
            h().settle();
            const QRectF window(QPointF(0, 0), QSizeF(h().window()->size()));
            for (const QString &raw : {QStringLiteral("扫码登录"), QStringLiteral("账号登录"), QStringLiteral("短信登录")}) {
                h().click(tab(raw));
                h().settle();
                for (const char *name : {"agreementCheckbox", "agreementLink", "privacyLink"}) {
                    const QRectF rect = h().sceneRect(h().require(QString::fromLatin1(name)));
                    EXPECT_TRUE(window.contains(rect)) << language << " level " << level << " " << raw.toStdString() << ": "
                                                       << name << " spans " << rect.left() << "," << rect.top() << " to "
                                                       << rect.right() << "," << rect.bottom();
                }
            }
        }
    }
}

// At the larger text sizes the form runs past the scroller above the provider row and the consent
// line: the line its edge cuts is cut over blank space, not under the row's "其他登录方式" (at
// level 4 in English the QR tab's "自动登录" ran into it by a few pixels).
TEST_F(LoginWindowTest, AFormCutByTheScrollersEdgeRunsIntoNoTextBelowIt)
{
    for (const char *language : {"zh-Hans", "zh-Hant", "en"}) {
        for (int level : {1, 2, 3, 4}) {
            ScreenOptions options;
            options.language = QString::fromLatin1(language);
            options.fontLevel = level;
            show(options);
            for (const QString &raw : {QStringLiteral("扫码登录"), QStringLiteral("账号登录"), QStringLiteral("短信登录")}) {
                h().click(tab(raw));
                h().settle();
                EXPECT_EQ(h().cutAgainstTextBeyondFaults(), QStringList())
                    << language << " level " << level << " " << raw.toStdString();
            }
        }
    }
}

// At the largest text size the form runs past the scroller's bottom: each control that Tab and
// Shift+Tab give the keys to is scrolled into view whole.
TEST_F(LoginWindowTest, TheControlThatTakesTheKeysIsScrolledIntoView)
{
    ScreenOptions options;
    options.language = QStringLiteral("en");
    options.fontLevel = 4;
    show(options);
    h().settle();
    QQuickItem *scroller = h().require(QStringLiteral("loginScroller"));
    ASSERT_TRUE(scroller->property("interactive").toBool()) << "the QR form fits at the largest size";
    const QRectF view = h().sceneRect(scroller);
    const QStringList steps{QStringLiteral("forward"), QStringLiteral("back")};
    for (const QString &step : steps) {
        QQuickItem *autoLogin = h().require(QStringLiteral("qrAutoLogin"));
        bool reachedAutoLogin = false;
        for (int i = 0; i < 12; ++i) {
            h().key(Qt::Key_Tab, step == steps[1] ? Qt::ShiftModifier : Qt::NoModifier);
            h().settle();
            QQuickItem *focused = h().window()->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            if (!scroller->isAncestorOf(focused))
                continue;
            reachedAutoLogin = reachedAutoLogin || focused == autoLogin || autoLogin->isAncestorOf(focused);
            const QRectF rect = h().sceneRect(focused);
            EXPECT_TRUE(view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
                << step.toStdString() << " " << qPrintable(focused->objectName()) << " spans " << rect.top() << " to "
                << rect.bottom() << " in a view of " << view.top() << " to " << view.bottom();
        }
        EXPECT_TRUE(reachedAutoLogin) << step.toStdString();
    }
}

} // namespace
} // namespace quorvel::test
