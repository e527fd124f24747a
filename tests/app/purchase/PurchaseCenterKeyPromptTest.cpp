// The purchase centre's security key prompt: what is handed to the waiting payment, what stays
// open with an error, and what the balance check decides.
#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/purchase/PurchaseCenterModel.h"
#include "tests/support/WaitUntil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

#include <qcoro/qcorotimer.h>

using quorvel::PurchaseCenterModel;
using Kind = PurchaseCenterModel::KeyPromptKind;

namespace {

// Starts a prompt and keeps what it ends with.
struct Waiter {
    std::optional<std::optional<QString>> result;
    void start(PurchaseCenterModel &model, Kind kind)
    {
        [](Waiter *self, PurchaseCenterModel *model, Kind kind) -> QCoro::Task<void> {
            self->result = co_await model->promptKey(kind);
        }(this, &model, kind);
    }
};

TEST(PurchaseCenterKeyPrompt, OnlySixNumberCharactersReachTheWaitingPayment)
{
    const struct {
        QString key;
        bool valid;
    } keys[] = {
        {QStringLiteral("123456"), true},         {QStringLiteral("１２３４５６"), true},
        {QStringLiteral("12345"), false},         {QStringLiteral("1234567"), false},
        {QStringLiteral("12345a"), false},        {QStringLiteral("123 45"), false},
    };
    for (const auto &k : keys)
        EXPECT_EQ(PurchaseCenterModel::isSixDigitKey(k.key), k.valid) << k.key.toStdString();

    PurchaseCenterModel model;
    model.submitSecurityKey(QStringLiteral("123456"));
    EXPECT_EQ(model.keyPromptError(), QStringLiteral("请输入 6 位数字安全密钥")) << "no prompt open";

    Waiter waiter;
    waiter.start(model, Kind::korrin);
    EXPECT_TRUE(model.hasKeyPrompt());
    EXPECT_EQ(model.keyPromptKind(), Kind::korrin);
    EXPECT_EQ(model.keyPromptError(), QString()) << "a new prompt starts without error";
    model.submitSecurityKey(QStringLiteral("12345"));
    EXPECT_EQ(model.keyPromptError(), QStringLiteral("请输入 6 位数字安全密钥"));
    EXPECT_TRUE(model.hasKeyPrompt());
    model.submitSecurityKey(QStringLiteral("654321"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return waiter.result.has_value(); }));
    EXPECT_EQ(*waiter.result, std::optional<QString>(QStringLiteral("654321")));
    EXPECT_FALSE(model.hasKeyPrompt());
    EXPECT_FALSE(model.keyVerifying());
    EXPECT_EQ(model.keyPromptError(), QStringLiteral("请输入 6 位数字安全密钥")) << "the handed key clears no error";

    Waiter cancelled;
    cancelled.start(model, Kind::balance);
    model.cancelKeyPrompt();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return cancelled.result.has_value(); }));
    EXPECT_EQ(*cancelled.result, std::nullopt);
    EXPECT_FALSE(model.hasKeyPrompt());
}

TEST(PurchaseCenterKeyPrompt, ABalanceKeyIsCheckedFirstAndARefusalKeepsThePromptOpen)
{
    std::vector<QString> checked;
    std::deque<std::exception_ptr> answers = {
        std::make_exception_ptr(czk::APIError::server(1, QStringLiteral("安全密钥错误，还可尝试 2 次"))),
        std::make_exception_ptr(std::runtime_error("socket")),
        nullptr,
    };
    PurchaseCenterModel model([&](QString key) -> QCoro::Task<void> {
        checked.push_back(key);
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        std::exception_ptr next = answers.front();
        answers.pop_front();
        if (next)
            std::rethrow_exception(next);
    });
    Waiter waiter;
    waiter.start(model, Kind::balance);

    model.submitSecurityKey(QStringLiteral("111111"));
    EXPECT_TRUE(model.keyVerifying());
    model.submitSecurityKey(QStringLiteral("222222"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model.keyVerifying(); }));
    EXPECT_EQ(checked.size(), 1u) << "one key at a time";
    EXPECT_EQ(model.keyPromptError(), QStringLiteral("安全密钥错误，还可尝试 2 次"));
    EXPECT_TRUE(model.hasKeyPrompt());

    model.submitSecurityKey(QStringLiteral("333333"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model.keyVerifying(); }));
    EXPECT_EQ(model.keyPromptError(), QStringLiteral("安全密钥验证失败"));
    EXPECT_FALSE(waiter.result.has_value());

    model.submitSecurityKey(QStringLiteral("444444"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return waiter.result.has_value(); }));
    EXPECT_EQ(*waiter.result, std::optional<QString>(QStringLiteral("444444")));
    EXPECT_FALSE(model.hasKeyPrompt());
}

} // namespace
