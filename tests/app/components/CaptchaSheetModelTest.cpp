// The captcha sheet's decisions: which messages count (the sheet's secret, an https page of the
// captcha host), the ticket delivered once, failed attempts ignored, the clamped heights and the
// close button's empty answer. The page itself in a web view needs a display (tests/app/xvfb).
#include "Quorvel/foundation/components/captcha/CaptchaSheetModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Feeds messages to the captcha sheet's model as its page would and watches the result signal and
// the content height. The fixture opens the sheet on this address and posts with the model's own
// secret, so a message is refused only for its body or for the page shown. Tests vary one of these
// at a time, and one call passes a wrong secret directly.
const QUrl kPage(QStringLiteral("https://captcha.zarn.example/?ac=ali_captcha&client=os_mac"));

class CaptchaSheetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setUrl(kPage);
        model.setShownUrl(kPage);
    }
    void post(const QString &name, const QVariant &body) { model.post(model.secret(), name, body); }
    // Both values are variants so that a test can pass the wrong type, such as the text "true" for
    // success.
    static QVariantMap result(const QVariant &success, const QVariant &ticket)
    {
        return {{QStringLiteral("success"), success}, {QStringLiteral("captchaVerifyParam"), ticket}};
    }

    CaptchaSheetModel model;
    // Declared after the model because the spy connects to it on construction.
    QSignalSpy results{&model, &CaptchaSheetModel::result};
};

TEST_F(CaptchaSheetModelTest, TheTicketIsDeliveredOnceAndFailedAttemptsAreIgnored)
{
    // None of these five may finish the sheet: a failed attempt, an empty ticket, success as text,
    // text that is not JSON, and a bare number.
    post(QStringLiteral("captchaResult"), result(false, QStringLiteral("t")));
    post(QStringLiteral("captchaResult"), result(true, QString()));
    post(QStringLiteral("captchaResult"), result(QStringLiteral("true"), QStringLiteral("t")));
    post(QStringLiteral("captchaResult"), QStringLiteral("not json"));
    post(QStringLiteral("captchaResult"), 5);
    EXPECT_EQ(results.count(), 0);
    EXPECT_FALSE(model.finished());

    post(QStringLiteral("captchaResult"), QStringLiteral(R"({"success":true,"captchaVerifyParam":"cv-1"})"));
    ASSERT_EQ(results.count(), 1) << "a JSON text counts like an object";
    // Taking the entry out empties the spy, so the counts below start again from zero.
    EXPECT_EQ(results.takeFirst().first(), QVariant(QStringLiteral("cv-1")));
    EXPECT_TRUE(model.finished());
    post(QStringLiteral("captchaResult"), result(true, QStringLiteral("cv-2")));
    EXPECT_EQ(results.count(), 0) << "one ticket per sheet";

    // Closing still emits after a ticket was delivered, but with an invalid variant, which a
    // receiver can tell from a ticket.
    model.close();
    ASSERT_EQ(results.count(), 1);
    EXPECT_FALSE(results.first().first().isValid()) << "the close button answers none";
}

TEST_F(CaptchaSheetModelTest, HeightsAreClamped)
{
    EXPECT_EQ(model.contentHeight(), 328);
    // Numbers are held between 240 and 640. The order of the cases matters: the last three are not
    // numbers and must leave the 412.5 set before them, although QVariant could convert "500" and
    // true.
    const std::pair<QVariant, double> cases[] = {
        {100, 240}, {1000, 640}, {412.5, 412.5}, {QStringLiteral("500"), 412.5}, {true, 412.5}, {QVariant(), 412.5},
    };
    for (const auto &[body, height] : cases) {
        post(QStringLiteral("captchaLayout"), body);
        EXPECT_EQ(model.contentHeight(), height) << qPrintable(body.toString());
    }
}

TEST_F(CaptchaSheetModelTest, OnlyTheSheetsBridgeOnAnHttpsPageOfTheCaptchaHostIsHeard)
{
    model.post(QStringLiteral("guessed"), QStringLiteral("captchaResult"), result(true, QStringLiteral("x")));
    EXPECT_EQ(results.count(), 0) << "a frame without the bridge's secret";

    // In turn: the right host without https, another host, a host that merely begins with the
    // right name, and no page at all.
    const QUrl elsewhere[] = {
        QUrl(QStringLiteral("http://captcha.zarn.example/?ac=ali_captcha")),
        QUrl(QStringLiteral("https://www.zarn.example/__test/captcha/frame")),
        QUrl(QStringLiteral("https://captcha.zarn.example.evil.example/")),
        QUrl(),
    };
    for (const QUrl &url : elsewhere) {
        model.setShownUrl(url);
        // 500 lies within the allowed range, so a message that was heard would visibly move the
        // height from 328.
        post(QStringLiteral("captchaLayout"), 500);
        post(QStringLiteral("captchaResult"), result(true, QStringLiteral("x")));
        EXPECT_EQ(results.count(), 0) << qPrintable(url.toString());
        EXPECT_EQ(model.contentHeight(), 328) << qPrintable(url.toString());
    }
    // The host matches regardless of letter case, and the path may differ from that of the opened
    // page.
    model.setShownUrl(QUrl(QStringLiteral("https://CAPTCHA.zarn.example/other")));
    post(QStringLiteral("captchaResult"), result(true, QStringLiteral("x")));
    EXPECT_EQ(results.count(), 1);

    CaptchaSheetModel other;
    EXPECT_NE(other.secret(), model.secret());
    EXPECT_TRUE(model.bridgeScript().contains(model.secret()));
    EXPECT_TRUE(CaptchaSheetModel::pageScript().contains(QStringLiteral("#aliyunCaptcha-window-popup { top: 50% !important; }")));
}

} // namespace
} // namespace quorvel
