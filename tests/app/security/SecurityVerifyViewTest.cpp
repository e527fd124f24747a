// The six-digit key entry offscreen: typing the sixth digit verifies by itself ("验证中…"), a
// success closes 0.45 s later, an error shows its text and shakes for 0.4 s, then the digits
// are cleared and the entry takes input again; with the PNGs of each state to look at.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/security/SecurityVerifyViewModel.h"
#include "platform/async/Clock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

struct Verifier {
    QStringList asked;
    std::optional<std::optional<QString>> answer;
    QCoro::Task<std::optional<QString>> verify(QString code)
    {
        asked << code;
        while (!answer)
            co_await platform::SystemClock::shared()->sleep(0.005);
        std::optional<QString> reply = *answer;
        answer.reset();
        co_return reply;
    }
};

TEST(SecurityVerifyViewTest, SixDigitsVerifyThenSucceedOrShakeAndStartOver)
{
    auto clock = std::make_shared<platform::ManualClock>();
    Verifier verifier;
    SecurityVerifyViewModel model([&](QString code) { return verifier.verify(code); }, clock,
                                  {QStringLiteral("为保障账号安全，请输入安全密钥")});
    int closes = 0;
    QObject::connect(&model, &SecurityVerifyViewModel::closeRequested, [&] { ++closes; });
    ScreenHarness h;
    ASSERT_TRUE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/security/SecurityVerifyView.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    h.settle();
    h.writeVariants(QStringLiteral("SecurityVerifyView-input"));

    h.click(h.require(QStringLiteral("securityVerifyEntry")));
    h.type(QStringLiteral("12a345"));
    EXPECT_EQ(model.code(), QStringLiteral("12345")) << "digits only";
    EXPECT_TRUE(verifier.asked.isEmpty());
    h.type(QStringLiteral("6"));
    ASSERT_EQ(verifier.asked, QStringList{QStringLiteral("123456")});
    EXPECT_EQ(model.phase(), SecurityVerifyViewModel::Verifying);
    h.settle();
    EXPECT_EQ(h.require(QStringLiteral("securityVerifyStatus"))->property("text").toString(), QStringLiteral("验证中…"));
    h.writeVariants(QStringLiteral("SecurityVerifyView-verifying"));

    // A wrong key: the text, the shake, then input again after 0.4 s.
    verifier.answer = std::optional<QString>(QStringLiteral("安全密钥错误"));
    ASSERT_TRUE(waitUntil([&] { return model.phase() == SecurityVerifyViewModel::Error; }));
    EXPECT_TRUE(model.shake());
    EXPECT_EQ(model.errorText(), QStringLiteral("安全密钥错误"));
    clock->advance(0.39);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.shake());
    clock->advance(0.02);
    ASSERT_TRUE(waitUntil([&] { return model.phase() == SecurityVerifyViewModel::Input; }));
    EXPECT_FALSE(model.shake());
    EXPECT_TRUE(model.code().isEmpty());
    h.settle();
    h.writeVariants(QStringLiteral("SecurityVerifyView-error"));

    // The right key: success, and the view asks to close 0.45 s later.
    h.type(QStringLiteral("654321"));
    verifier.answer = std::optional<QString>();
    ASSERT_TRUE(waitUntil([&] { return model.phase() == SecurityVerifyViewModel::Success; }));
    clock->advance(0.44);
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);
    clock->advance(0.02);
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }));
}

} // namespace
} // namespace quorvel::test
