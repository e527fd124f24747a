// The login window's third-party row, consent line and card, two-step card, binding and
// registration views over a real login view model (stand-in service), offscreen in a window of
// the login window's size: what they show, what their buttons do and when those are enabled.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/AppLoginServices.h"
#include "Quorvel/foundation/components/webwindow/AppWebWindowController.h"
#include "Quorvel/features/login/LoginFormRules.h"
#include "Quorvel/features/login/LoginPages.h"
#include "Quorvel/features/login/LoginViewModel.h"

#include <QtTest/QTest>

namespace quorvel::test {
namespace {

// Puts the login views on a real view model and checks both directions: clicks, keys and typed
// text must change the model, and changes made on the model must show in the views. The fixture
// builds one model per test; show or showView then loads QML into a fresh harness with that model
// as its model property, and the tests find items by objectName. Addresses handed to the browser
// land in a list in the fixture, so a test can tell an in-app page from one sent outside.
const QSize kLoginWindow(460, 560);
const QString kDemoMobile = QStringLiteral("13800138000");

// The sign-in layout's foot as the login window places it, and the consent card over a dimmed
// window, wired as the window wires it.
const QByteArray kSignInFoot = R"(
import QtQuick
import Quorvel
Rectangle {
    id: root
    required property LoginViewModel model
    color: Colors.windowBackground
    Column {
        x: 40
        width: parent.width - 80
        anchors.bottom: parent.bottom
        ThirdPartyView { width: parent.width; model: root.model }
        AgreementView { width: parent.width; model: root.model }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.model.consent.showAgreementPrompt
        color: Qt.rgba(0, 0, 0, 0.35)
        AgreementPromptView {
            objectName: "agreementPrompt"
            model: root.model
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            onAgree: root.model.consent.acceptAgreement()
            onDecline: root.model.consent.declineAgreement()
            onOpenPage: url => root.model.consent.openAgreementLink(url)
        }
    }
}
)";

// A view in place of the sign-in forms, 40 points in from both sides.
QByteArray hosted(const QByteArray &view)
{
    // The view's name is spliced in front of an opening brace, so it must be a bare QML type name
    // whose type has a model property: "RegisterView" gives "RegisterView { objectName: ... }". No
    // height is set, so the view keeps its own. In the 460-point window the width comes to 460 -
    // 80 = 380.
    return R"(
import QtQuick
import Quorvel
Rectangle {
    id: root
    required property LoginViewModel model
    color: Colors.windowBackground
    )" + view + R"( {
        objectName: "view"
        x: 40
        width: parent.width - 80
        model: root.model
    }
}
)";
}

// Owns the model and the harness for one test. The loaded QML gets a raw pointer to the model, so
// the model has to outlive the harness.
class LoginViewsTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The base set-up and makeEnvironment come first because the model's services are built
        // from env().
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        m_model = std::make_unique<LoginViewModel>(loginServices(env()), m_clock);
        // The opener is set through a static call, so it is shared by the whole process, and it
        // captures this fixture. TearDown has to take it out again before the fixture is
        // destroyed.
        AppWebWindowController::setBrowserOpener([this](const QUrl &url) { m_opened.append(url); });
    }
    void TearDown() override
    {
        // An opener left in place would append to the m_opened of a destroyed fixture as soon as a
        // later test opened a page.
        AppWebWindowController::setBrowserOpener({});
        // Harness before model: the views' bindings still read the model while they are being torn
        // down.
        m_harness.reset();
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    // Loads QML source text into a window of the given size. The returned reference is good until
    // the next show or showView, or until m_harness is reset.
    ScreenHarness &show(const QByteArray &qml, QSize size = kLoginWindow)
    {
        m_harness = std::make_unique<ScreenHarness>();
        ScreenOptions options;
        options.size = size;
        // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and
        // so cannot stand in a function that returns a reference.
        EXPECT_NE(m_harness->loadQml(qml, {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}}, options),
                  nullptr);
        return *m_harness;
    }
    // Loads a view's own file from the login resources with no host around it and no size given,
    // so the root item has the width the view chooses for itself. The two-step card is tested this
    // way.
    ScreenHarness &showView(const QString &name)
    {
        m_harness = std::make_unique<ScreenHarness>();
        EXPECT_NE(m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/login/%1.qml").arg(name)),
                                  {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}}),
                  nullptr);
        return *m_harness;
    }
    // QQuickItem::isEnabled gives the effective state, so a button inside a disabled parent counts
    // as disabled too.
    bool enabled(const QString &name) { return m_harness->require(name)->isEnabled(); }
    // Reads the property by name. An item without a text property gives an empty string and no
    // error, so compare the result with a text that is not empty.
    QString textOf(const QString &name) { return m_harness->require(name)->property("text").toString(); }
    // The text the code-request button inside a field shows.
    QString requestTitle(const QString &name) { return m_harness->require(name)->property("title").toString(); }

    LoginViewModel &model() { return *m_model; }

    std::unique_ptr<LoginViewModel> m_model;
    // Declared after m_model, so even plain member destruction takes the harness down first.
    std::unique_ptr<ScreenHarness> m_harness;
    QList<QUrl> m_opened;
};

// The consent line stays on one line while it fits; longer (English at text level 4) it goes
// on beside its box on a second line, broken between its pieces and within the column.
TEST_F(LoginViewsTest, TheConsentLineWrapsBesideItsBox)
{
    auto &h = show(kSignInFoot);
    QQuickItem *box = h.require(QStringLiteral("agreementCheckbox"));
    QQuickItem *agreement = h.require(QStringLiteral("agreementLink"));
    QQuickItem *privacy = h.require(QStringLiteral("privacyLink"));
    // The column is two parents above the words. Another wrapper item between them in the consent
    // line would make this pick the wrong item and the edge checks below meaningless.
    QQuickItem *column = h.require(QStringLiteral("agreementWords"))->parentItem()->parentItem();
    const struct {
        const char *language;
        int level;
        int lines;
    } cases[] = {{"zh-Hans", 1, 1}, {"en", 1, 1}, {"zh-Hant", 4, 1}, {"en", 4, 2}};
    for (const auto &[language, level, lines] : cases) {
        h.setLanguage(QString::fromLatin1(language));
        h.setFontLevel(level);
        // Language and font level change the text widths, so the layout must finish before any
        // rectangle is read; otherwise the numbers belong to the previous variant.
        h.settle();
        const QRectF first = h.sceneRect(agreement), last = h.sceneRect(privacy), tick = h.sceneRect(box);
        const QString variant = QStringLiteral("%1 at %2").arg(QString::fromLatin1(language)).arg(level);
        // The privacy link is on a second line when it starts at or below the agreement link's
        // bottom, with one point for rounding. If the first link spans 100 to 118, a top of 100 is
        // not above 117 and gives 1 line, while a top of 118 gives 2.
        EXPECT_EQ(last.top() > first.bottom() - 1 ? 2 : 1, lines) << qPrintable(variant);
        EXPECT_LE(h.sceneRect(column).left(), tick.left()) << qPrintable(variant);
        // Half a point of slack for fractional text widths.
        EXPECT_LE(last.right(), h.sceneRect(column).right() + 0.5) << qPrintable(variant);
        EXPECT_GT(last.left(), tick.right()) << "the second line stands beside the box too, " << qPrintable(variant);
        EXPECT_LT(qAbs(tick.center().y() - first.center().y()), 2) << "the box beside the first line, " << qPrintable(variant);
    }
}

TEST_F(LoginViewsTest, ConsentCardDeclinedClosedAndAccepted)
{
    auto &h = show(kSignInFoot);
    h.writeVariants(QStringLiteral("LoginSignInFoot"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("channel.wechat"))), QStringLiteral("微信登录"));

    // Unticked: a channel shows the card and no authorisation sheet.
    h.click(h.require(QStringLiteral("channel.qq")));
    // Fatal, because the loop below clicks buttons on this card.
    ASSERT_TRUE(model().consent()->showAgreementPrompt());
    EXPECT_FALSE(model().thirdParty()->showThirdPartyAuth());
    h.writeVariants(QStringLiteral("AgreementPromptView"));

    // "不同意" and the close button: the card goes, nothing starts, the next click asks again.
    for (const QString &button : {QStringLiteral("agreementDecline"), QStringLiteral("agreementPromptClose")}) {
        // Each round needs the card open at its start: the first gets it from the QQ click above,
        // the second from the Alipay click that ends the first round.
        h.click(h.require(button));
        EXPECT_FALSE(model().consent()->showAgreementPrompt()) << qPrintable(button);
        EXPECT_FALSE(model().consent()->agreedToTerms()) << qPrintable(button);
        // Consent is given on the model without any card. Had the declined sign-in still been
        // kept, this would resume it and the authorisation sheet would open.
        model().consent()->acceptAgreement();
        EXPECT_FALSE(model().thirdParty()->showThirdPartyAuth()) << qPrintable(button) << ": the declined sign-in was dropped";
        // Consent is withdrawn again, or the next channel click would open the sheet directly and
        // not the card.
        model().consent()->setAgreedToTerms(false);
        // Uses another provider than the first click. The last round leaves the card open with
        // Alipay waiting, which is why the agreed sign-in below must carry on with Alipay and not
        // QQ.
        h.click(h.require(QStringLiteral("channel.alipay")));
        EXPECT_TRUE(model().consent()->showAgreementPrompt()) << qPrintable(button);
    }

    // "同意并继续": ticked, closed, and the interrupted sign-in goes on with its provider.
    h.click(h.require(QStringLiteral("agreementAgree")));
    EXPECT_TRUE(model().consent()->agreedToTerms());
    EXPECT_FALSE(model().consent()->showAgreementPrompt());
    EXPECT_TRUE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_EQ(model().thirdParty()->thirdPartyProvider(), czk::ThirdPartyProvider::alipay);
    EXPECT_EQ(model().thirdParty()->thirdPartyURL()->path(), QStringLiteral("/third_party_login/alipay"));

    // Ticked: a channel opens the sheet at once; unticking brings the card back.
    model().thirdParty()->setShowThirdPartyAuth(false);
    h.click(h.require(QStringLiteral("channel.wechat")));
    EXPECT_TRUE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_FALSE(model().consent()->showAgreementPrompt());
    // The sheet is closed by hand so that the last check, that it stays closed after unticking,
    // has something to prove.
    model().thirdParty()->setShowThirdPartyAuth(false);
    h.click(h.require(QStringLiteral("agreementCheckbox")));
    EXPECT_FALSE(model().consent()->agreedToTerms());
    h.click(h.require(QStringLiteral("channel.wechat")));
    EXPECT_TRUE(model().consent()->showAgreementPrompt());
    EXPECT_FALSE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_TRUE(m_opened.isEmpty());
}

// Reached by Tab alone, each channel shows the keyboard's mark around its image: the ring is
// outside the image, which covers the whole button.
TEST_F(LoginViewsTest, AChannelReachedByTabShowsItsMark)
{
    auto &h = show(kSignInFoot);
    for (const char *name : {"channel.wechat", "channel.qq", "channel.alipay"}) {
        SCOPED_TRACE(name);
        QQuickItem *channel = h.require(QString::fromLatin1(name));
        // Taken before the focus moves, so that the difference from the later picture shows what
        // the focus change drew.
        const QImage before = h.grab();
        // At most eight Tabs, so a channel that can't be reached fails the assertion below and
        // does not loop for ever. Each channel goes on from where the last one left the focus.
        for (int i = 0; i < 8 && !channel->hasActiveFocus(); ++i)
            h.key(Qt::Key_Tab);
        ASSERT_TRUE(channel->hasActiveFocus());
        const QImage after = h.grab();
        // The picture is in device pixels and the item's rectangle in scene points. At a ratio of
        // 2, scene point 100 is read at pixel 200.
        const qreal ratio = after.devicePixelRatio();
        const QRectF inner = channel->mapRectToScene(QRectF(0, 0, channel->width(), channel->height()));
        // A band six points wide on each side of the button is searched for the ring.
        const QRect around = inner.adjusted(-6, -6, 6, 6).toAlignedRect();
        int marked = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                // Tests the centre of each point and skips the image itself. For a button from 40
                // to 76 the band covers x from 34 to 81: x = 39 has its centre at 39.5 and counts,
                // x = 40 has it at 40.5 and is skipped.
                if (inner.contains(QPointF(x + 0.5, y + 0.5)))
                    continue;
                const QPoint at(int(x * ratio), int(y * ratio));
                marked += before.pixel(at) != after.pixel(at) ? 1 : 0;
            }
        }
        // Twenty is a low bar that still rules out a few stray pixels: a ring one point thick
        // around a 36-point square covers 38 * 38 - 36 * 36 = 148 points.
        EXPECT_GT(marked, 20) << "no mark outside the image";
    }
}

TEST_F(LoginViewsTest, LinksOpenTheInformationSheetWithItsTitle)
{
    auto &h = show(kSignInFoot);
    const QUrl agreement = model().consent()->agreementURL();
    const QUrl privacy = model().consent()->privacyURL();
    EXPECT_EQ(agreement, QUrl(QStringLiteral("https://www.zarn.example/agreement.html")));
    EXPECT_EQ(privacy, QUrl(QStringLiteral("https://www.zarn.example/privacy.html")));

    // The consent line's two links.
    const std::pair<QString, std::pair<QString, QUrl>> lineLinks[] = {
        {QStringLiteral("agreementLink"), {QStringLiteral("用户服务协议"), agreement}},
        {QStringLiteral("privacyLink"), {QStringLiteral("隐私政策"), privacy}},
    };
    // Starts as the null id, so the first opening must also come with an id that is not null.
    QUuid previous;
    for (const auto &[link, page] : lineLinks) {
        h.click(h.require(link));
        ASSERT_TRUE(model().consent()->infoPage()) << qPrintable(link);
        EXPECT_EQ(model().consent()->infoPage()->title, page.first);
        EXPECT_EQ(model().consent()->infoPage()->url, page.second);
        EXPECT_NE(model().consent()->infoPage()->id, previous) << "every opening is a new page";
        previous = model().consent()->infoPage()->id;
        // Closed after each link, so that the next round's check for a page can't be met by this
        // one.
        model().consent()->closeInfoPage();
    }

    // The card's text: its links become information pages, never the browser; the card stays.
    h.click(h.require(QStringLiteral("channel.wechat")));
    QQuickItem *text = h.require(QStringLiteral("agreementPromptText"));
    EXPECT_TRUE(text->property("text").toString().contains(privacy.toString()));
    // Screen readers hear the text with the links' titles, never their markup or addresses.
    const QString spoken = ScreenHarness::accessibleName(h.require(QStringLiteral("agreementPromptSpoken")));
    EXPECT_TRUE(spoken.contains(QStringLiteral("请认真阅读《Quorvel用户服务协议》和《Quorvel隐私政策》全部条款"))) << spoken.toStdString();
    // The address is looked for as well as the markup, since a link stripped of its tags could
    // still leave its target to be read aloud.
    for (const QString &markup : {QStringLiteral("<"), QStringLiteral("href"), QStringLiteral("]("), privacy.toString()})
        EXPECT_FALSE(spoken.contains(markup)) << spoken.toStdString();
    // The title follows from the address, and not by comparing it with the model's two.
    // "privacy-v2.html" is neither of them yet gets the privacy title, while "Privacy.html" with a
    // capital P gets the agreement's, so the match is case-sensitive and the agreement is the
    // fallback.
    const std::pair<QUrl, QString> cardLinks[] = {
        {agreement, QStringLiteral("用户服务协议")},
        {privacy, QStringLiteral("隐私政策")},
        {QUrl(QStringLiteral("https://www.zarn.example/privacy-v2.html")), QStringLiteral("隐私政策")},
        {QUrl(QStringLiteral("https://www.zarn.example/Privacy.html")), QStringLiteral("用户服务协议")},
    };
    for (const auto &[url, title] : cardLinks) {
        // Emits the text's signal by name, as a click on a link would. The page stays open between
        // rounds, so it is the title and url checks that show each activation replaced the one
        // before.
        QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, url.toString()));
        ASSERT_TRUE(model().consent()->infoPage()) << qPrintable(url.toString());
        EXPECT_EQ(model().consent()->infoPage()->title, title) << qPrintable(url.toString());
        EXPECT_EQ(model().consent()->infoPage()->url, url);
    }
    EXPECT_TRUE(model().consent()->showAgreementPrompt());
    EXPECT_TRUE(m_opened.isEmpty());
}

// The card's two links are stops of the keys between × and the buttons, each where its link is
// drawn and named by its title; Return on one opens its page and leaves the card.
TEST_F(LoginViewsTest, TheCardsLinksAreReachedByTheKeys)
{
    auto &h = show(kSignInFoot);
    h.click(h.require(QStringLiteral("channel.wechat")));
    ASSERT_TRUE(model().consent()->showAgreementPrompt());
    h.settle();
    QQuickItem *text = h.require(QStringLiteral("agreementPromptText"));
    // Focus starts on the close button, so the first Tab must land on the first link. Four Tabs
    // then cover two links and two buttons.
    h.require(QStringLiteral("agreementPromptClose"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList walked;
    QList<QQuickItem *> links;
    for (int i = 0; i < 4; ++i) {
        h.key(Qt::Key_Tab);
        QQuickItem *focused = h.window()->activeFocusItem();
        ASSERT_TRUE(focused);
        walked << ScreenHarness::accessibleName(focused);
        // Both stops share one objectName, so they are gathered during the walk, which also puts
        // them in Tab order to match the pages array below.
        if (focused->objectName() == QLatin1String("agreementPromptLink"))
            links << focused;
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("《Quorvel用户服务协议》"), QStringLiteral("《Quorvel隐私政策》"), QStringLiteral("不同意"),
                                   QStringLiteral("同意并继续")}));
    // Fatal, because both links are indexed below.
    ASSERT_EQ(links.size(), 2);
    const QUrl pages[] = {model().consent()->agreementURL(), model().consent()->privacyURL()};
    for (int i = 0; i < 2; ++i) {
        // Drawn under the stop: the text's link at the stop's centre is the stop's own.
        const QPointF centre = links[i]->mapToItem(text, QPointF(links[i]->width() / 2, links[i]->height() / 2));
        QString at;
        // linkAt expects the text's own coordinates, hence the mapping above. If the call fails or
        // no link lies there, the string stays empty and the comparison fails.
        QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, centre.x()), Q_ARG(qreal, centre.y()));
        EXPECT_EQ(QUrl(at), pages[i]) << i;
        // A stop that had collapsed to a sliver could still have its centre on the link, so its
        // width is checked as well.
        EXPECT_GT(links[i]->width(), 20) << i;
    }
    links[1]->forceActiveFocus(Qt::TabFocusReason);
    h.key(Qt::Key_Return);
    ASSERT_TRUE(model().consent()->infoPage());
    EXPECT_EQ(model().consent()->infoPage()->title, QStringLiteral("隐私政策"));
    EXPECT_TRUE(model().consent()->showAgreementPrompt());
    EXPECT_FALSE(model().consent()->agreedToTerms()) << "Return on a link is not an agreement";
}

TEST_F(LoginViewsTest, SubmitButtonsEnableByLength)
{
    // Blanks count as characters; so does a character made of two code units.
    struct Case {
        QString mobile, code, password;
        bool busy;
        bool registerOn, bindOn;
    };
    // One character that QString stores as two code units. "12" with it has size 4 but is three
    // characters and must be refused; "123" with it is four characters and must pass.
    const QString face = QStringLiteral("\U0001F600");
    // The rows sit on the limits: a code of three fails and four passes, a password of five fails
    // and six passes. A number must not be empty, though one blank is enough, and busy turns
    // everything off.
    const Case cases[] = {
        {"138", "123", "123456", false, false, false},
        {"138", "1234", "12345", false, false, true},
        {"138", "1234", "123456", false, true, true},
        {"", "1234", "123456", false, false, false},
        {" ", "1 3 ", "      ", false, true, true},
        {"138", "1234", "123456", true, false, false},
        {"138", "12" + face, "12345" + face, false, false, false},
        {"138", "123" + face, "12345" + face, false, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LoginFormRules::registerEnabled(c.mobile, c.code, c.password, c.busy), c.registerOn)
            << qPrintable(c.mobile + "|" + c.code + "|" + c.password);
        EXPECT_EQ(LoginFormRules::bindSubmitEnabled(c.mobile, c.code, c.busy), c.bindOn) << qPrintable(c.code);
        // The two-step rule takes no number, so it should agree with binding except where only the
        // missing number stopped that: for the row with "" and "1234", bindOn is false but true is
        // expected here. This holds because that row's code is long enough; a new row with neither
        // number nor a full code would need another expectation.
        EXPECT_EQ(LoginFormRules::twoStepVerifyEnabled(c.code, c.busy), c.bindOn || (c.mobile.isEmpty() && !c.busy))
            << qPrintable(c.code);
    }

    // The views follow the rules as the fields are typed into.
    auto &h = show(hosted("RegisterView"));
    EXPECT_FALSE(enabled(QStringLiteral("registerSubmit")));
    h.click(h.require(QStringLiteral("registerMobileField")));
    // Ten digits, one short of a full number: enough for the button, which looks at lengths, but
    // not for the model's check on submit.
    h.type(QStringLiteral("1380013800"));
    h.click(h.require(QStringLiteral("registerCodeField")));
    h.type(QStringLiteral("123"));
    h.click(h.require(QStringLiteral("registerPasswordField")));
    h.type(QStringLiteral("12345"));
    EXPECT_EQ(model().registration()->regPassword(), QStringLiteral("12345"));
    EXPECT_FALSE(enabled(QStringLiteral("registerSubmit")));
    h.key(Qt::Key_Return);
    EXPECT_FALSE(model().errorMessage()) << "Return does nothing while it is disabled";
    // From here the fields are filled through the model, which shows that the button follows the
    // model and not just typing. With five characters in the password it must stay off.
    model().registration()->setRegCode(QStringLiteral("1234"));
    EXPECT_FALSE(enabled(QStringLiteral("registerSubmit")));
    model().registration()->setRegPassword(QStringLiteral("123456"));
    EXPECT_TRUE(enabled(QStringLiteral("registerSubmit"))) << "a ten-digit CN number enables it";
    // Consent is given before submitting, so that the message checked next can be the one about
    // the number.
    model().consent()->setAgreedToTerms(true);
    h.click(h.require(QStringLiteral("registerSubmit")));
    EXPECT_EQ(model().errorMessage(), QStringLiteral("请输入正确的手机号")) << "the model checks the number";
    // Cleared so that the same message can appear again only because Return submitted the form.
    model().clearErrorMessage();
    h.key(Qt::Key_Return);
    EXPECT_EQ(model().errorMessage(), QStringLiteral("请输入正确的手机号")) << "Return presses it";
}

TEST_F(LoginViewsTest, RegistrationView)
{
    // Registration is opened on the model, so that the back button further down has a flag to turn
    // off.
    model().registration()->openRegister();
    model().registration()->setRegMobile(kDemoMobile);
    auto &h = show(hosted("RegisterView"));
    h.writeVariants(QStringLiteral("RegisterView"));
    EXPECT_EQ(requestTitle(QStringLiteral("registerCodeRequest")), QStringLiteral("获取验证码"));
    EXPECT_EQ(h.accessibleName(h.require(QStringLiteral("countryEntry"))), QStringLiteral("中国大陆 +86"));

    // The eye changes only the secure mode.
    model().registration()->setRegPassword(QStringLiteral("secret1"));
    QQuickItem *password = h.require(QStringLiteral("registerPasswordField"));
    // The echo mode belongs to the inner input, reached through the wrapper's field property. A
    // lambda, so that it is read afresh after the click; 2 is TextInput.Password and 0 is
    // TextInput.Normal.
    auto echo = [&] { return password->property("field").value<QObject *>()->property("echoMode").toInt(); };
    EXPECT_EQ(echo(), 2) << "hidden at first (TextInput.Password)";
    h.click(h.require(QStringLiteral("registerShowPassword")));
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(model().registration()->regPassword(), QStringLiteral("secret1"));

    // "返回登录" keeps what was typed.
    h.click(h.require(QStringLiteral("registerBack")));
    EXPECT_FALSE(model().registration()->showRegister());
    EXPECT_EQ(model().registration()->regMobile(), kDemoMobile);
    EXPECT_EQ(model().registration()->regPassword(), QStringLiteral("secret1"));
}

TEST_F(LoginViewsTest, TwoStepCard)
{
    auto &h = showView(QStringLiteral("TwoStepView"));
    // Before a two-step sign-in has begun there is no number, and the card shows a placeholder.
    EXPECT_EQ(textOf(QStringLiteral("twoStepMobile")), QStringLiteral("--"));
    model().twoStep()->enterTwoStep(kDemoUserId, QStringLiteral("138****8000"), false, true);
    EXPECT_EQ(textOf(QStringLiteral("twoStepMobile")), QStringLiteral("138****8000"));
    EXPECT_EQ(h.root()->width(), 360);
    h.writeVariants(QStringLiteral("TwoStepView"));

    EXPECT_FALSE(enabled(QStringLiteral("twoStepVerify")));
    h.click(h.require(QStringLiteral("twoStepCodeField")));
    h.type(QStringLiteral("123"));
    EXPECT_FALSE(enabled(QStringLiteral("twoStepVerify")));
    // Typed after the first three digits in the same field, so the code goes from "123" to "1234"
    // and the button turns on at exactly the fourth character.
    h.type(QStringLiteral("4"));
    EXPECT_EQ(model().twoStep()->twoStepCode(), QStringLiteral("1234"));
    EXPECT_TRUE(enabled(QStringLiteral("twoStepVerify")));

    // A captcha closed without a ticket sends nothing; the countdown reads 重新获取(60s).
    model().twoStep()->finishTwoStepCaptcha(QString());
    EXPECT_EQ(model().twoStep()->twoStepCountdown(), 0);
    // Started directly on the model, so the countdown's look is tested without a captcha or a code
    // being sent.
    model().twoStep()->startTwoStepCountdown();
    EXPECT_EQ(requestTitle(QStringLiteral("twoStepCodeRequest")), QStringLiteral("重新获取(60s)"));
    EXPECT_FALSE(enabled(QStringLiteral("twoStepCodeRequest")));
    h.writeVariants(QStringLiteral("TwoStepView-countdown"));

    // "取消" resets the two-step state; so does the card going away.
    h.click(h.require(QStringLiteral("twoStepCancel")));
    EXPECT_FALSE(model().twoStep()->showTwoStep());
    EXPECT_EQ(model().twoStep()->twoStepCode(), QString());
    EXPECT_EQ(model().twoStep()->twoStepCountdown(), 0);
    // Entered a second time with a code set, so that there is state to clear when the card goes.
    model().twoStep()->enterTwoStep(kDemoUserId, std::nullopt, false, true);
    model().twoStep()->setTwoStepCode(QStringLiteral("9999"));
    // Destroys the card while the model lives on in the fixture. The reference h is dangling from
    // here, so the remaining checks use the model alone.
    m_harness.reset();
    EXPECT_FALSE(model().twoStep()->showTwoStep());
    EXPECT_EQ(model().twoStep()->twoStepCode(), QString());
}

TEST_F(LoginViewsTest, TwoStepErrorShowsInTheCardsAlert)
{
    auto &h = showView(QStringLiteral("TwoStepView"));
    model().twoStep()->enterTwoStep(kDemoUserId, kDemoMobile, false, true);
    model().twoStep()->setTwoStepCode(QStringLiteral("0000"));
    // The error is read right after this, so the submission has to be finished when run returns.
    run(model().twoStep()->submitTwoStep());
    ASSERT_TRUE(model().twoStep()->twoStepError());
    h.takeWarnings(); // the failure's own log lines
    h.settle();
    ASSERT_NE(h.object(QStringLiteral("twoStepAlert")), nullptr);
    EXPECT_TRUE(h.object(QStringLiteral("twoStepAlert"))->property("opened").toBool());
    h.writeVariants(QStringLiteral("TwoStepView-error"));
    // Pressing the alert's button must clear the error on the model, not just hide the alert.
    h.click(h.require(QStringLiteral("alertButton0")));
    EXPECT_FALSE(model().twoStep()->twoStepError());
    EXPECT_TRUE(model().twoStep()->showTwoStep()) << "the card stays";
}

// What the deployment names in the defaults the screen's services hold (no process-wide ones): the
// company in the consent text and the account-security site the reset link opens.
TEST_F(LoginViewsTest, TheDeploymentsCompanyAndSecuritySiteComeFromTheScreensDefaults)
{
    // The same object is asked before and after the defaults change, so its texts and address must
    // be worked out on each call and not kept from construction.
    LoginConsent &consent = *model().consent();
    EXPECT_TRUE(consent.consentText().contains(QStringLiteral("Zarn网络科技有限公司")));
    EXPECT_EQ(consent.accountSecurityURL(), QUrl(QStringLiteral("https://safe.zarn.example/")));

    LoginPages::kCompanyName.write(*m_defaults, QStringLiteral("某某云科技"));
    czk::ServiceHosts::kOverrides.write(*m_defaults, {{QStringLiteral("accountSecurity"), QStringLiteral("safe.other.example")}});
    EXPECT_TRUE(consent.consentText().contains(QStringLiteral("某某云科技")));
    EXPECT_TRUE(consent.consentSpokenText().contains(QStringLiteral("某某云科技")));
    EXPECT_EQ(consent.accountSecurityURL(), QUrl(QStringLiteral("https://safe.other.example/")));
}

TEST_F(LoginViewsTest, BindingInBothModesAndTheRegisteredNotice)
{
    // Given up front, since the consent card would otherwise come between the test and the
    // provider sign-in started near its end.
    model().consent()->setAgreedToTerms(true);
    model().binding()->beginBindMobile(QStringLiteral("tok"));
    auto &h = show(hosted("BindMobileView"));
    EXPECT_EQ(textOf(QStringLiteral("bindExplanation")), QStringLiteral("该账号尚未绑定手机号，绑定后即可登录"));
    EXPECT_FALSE(h.require(QStringLiteral("bindRegisteredNotice"))->isVisible());
    h.writeVariants(QStringLiteral("BindMobileView-account"));

    // "绑 定": a number and a code of four.
    EXPECT_FALSE(enabled(QStringLiteral("bindSubmit")));
    // The code is filled in first to single out the missing number. Adding the number turns the
    // button on, and cutting the code to "123" turns it off again although the number is still
    // there.
    model().binding()->setBindCode(QStringLiteral("1234"));
    EXPECT_FALSE(enabled(QStringLiteral("bindSubmit"))) << "no number";
    model().binding()->setBindMobileNumber(kDemoMobile);
    EXPECT_TRUE(enabled(QStringLiteral("bindSubmit")));
    model().binding()->setBindCode(QStringLiteral("123"));
    EXPECT_FALSE(enabled(QStringLiteral("bindSubmit")));

    // A registered number: the notice with its reset link (the browser, https only).
    h.click(h.require(QStringLiteral("bindCodeRequest")));
    // The request is answered asynchronously, so the test waits for the model's flag and then
    // settles before looking at the notice.
    ASSERT_TRUE(waitUntil([&] { return model().binding()->bindRegisteredError(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("bindRegisteredNotice"))->isVisible());
    h.writeVariants(QStringLiteral("BindMobileView-registered"));
    // In English at the largest size the link goes under the notice rather than past the window.
    h.setLanguage(QStringLiteral("en"));
    h.setFontLevel(4);
    h.settle();
    {
        // Keeps just the faults whose text contains "past", those about items running over an
        // edge; other layout faults don't fail this test.
        const QStringList faults = h.layoutFaults().filter(QStringLiteral("past"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    // Size and language go back before the test goes on, because the explanation compared further
    // down is in Chinese.
    h.setFontLevel(1);
    h.setLanguage(QStringLiteral("zh-Hans"));
    h.settle();
    h.click(h.require(QStringLiteral("bindResetPassword")));
    // Compares the whole list, so the link must open this address and open it once.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://safe.zarn.example/"))});
    // The notice belongs to the number that was checked, so entering a different one must take it
    // away.
    model().binding()->setBindMobileNumber(QStringLiteral("13600136000"));
    h.settle();
    EXPECT_FALSE(h.require(QStringLiteral("bindRegisteredNotice"))->isVisible());

    // Third-party mode names the provider; the close button keeps what was typed.
    model().binding()->beginThirdPartyBind();
    // Sets the provider after binding has switched to third-party mode; the explanation below
    // takes the name QQ from it.
    model().thirdParty()->startThirdParty(czk::ThirdPartyProvider::qq);
    model().binding()->setBindMobileNumber(QStringLiteral("13600136000"));
    EXPECT_EQ(textOf(QStringLiteral("bindExplanation")), QStringLiteral("首次使用QQ登录，请绑定手机号完成登录"));
    h.writeVariants(QStringLiteral("BindMobileView-thirdParty"));
    h.click(h.require(QStringLiteral("bindClose")));
    EXPECT_FALSE(model().binding()->showBindMobile());
    EXPECT_EQ(model().binding()->bindMobileNumber(), QStringLiteral("13600136000"));
}

TEST_F(LoginViewsTest, TheAuthorisationSheetsResultReachesTheModel)
{
    // Without consent startThirdParty could not be expected to open the sheet, which the next
    // assertion needs.
    model().consent()->setAgreedToTerms(true);
    model().thirdParty()->startThirdParty(czk::ThirdPartyProvider::alipay);
    ASSERT_TRUE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_EQ(model().thirdParty()->thirdPartyURLValue(),
              QUrl(QStringLiteral("https://passportapi.zarn.example/third_party_login/alipay?service=desktop")));

    // No credential: the sheet closes without a message.
    model().thirdParty()->finishThirdPartyAuth(QVariant());
    EXPECT_FALSE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_FALSE(model().errorMessage());
    // An invalid result must not leave the model waiting for a sign-in that never began.
    EXPECT_FALSE(model().isBusy());

    // A credential without the provider's value: closed, and the model names the provider.
    model().thirdParty()->startThirdParty(czk::ThirdPartyProvider::alipay);
    // The map is valid but has only a "code" entry, which is not the value Alipay's sign-in needs.
    // This is the difference from the empty result above: there the user gets no message, here an
    // error.
    model().thirdParty()->finishThirdPartyAuth(QVariantMap{{QStringLiteral("code"), QStringLiteral("abc")}});
    EXPECT_FALSE(model().thirdParty()->showThirdPartyAuth());
    EXPECT_EQ(model().errorMessage(), QStringLiteral("未获取到支付宝授权令牌，请重试"));
}

TEST_F(LoginViewsTest, TheBrowserGetsOnlyWebAddresses)
{
    EXPECT_TRUE(LoginPages::openInBrowser(QUrl(QStringLiteral("https://safe.zarn.example/"))));
    EXPECT_TRUE(LoginPages::openInBrowser(QUrl(QStringLiteral("http://www.zarn.example/agreement.html"))));
    // An own scheme, a local file, a script, a mail address and an empty address: none is http or
    // https, so each must return false.
    for (const char *refused : {"quorvel://third-party-auth?code=abc", "file:///etc/passwd", "javascript:alert(1)",
                                "mailto:a@b.example", ""})
        EXPECT_FALSE(LoginPages::openInBrowser(QUrl(QString::fromLatin1(refused)))) << refused;
    // Just the two accepted addresses reached the opener, so a refusal also means that nothing was
    // handed on.
    EXPECT_EQ(m_opened.size(), 2);
}

} // namespace
} // namespace quorvel::test
