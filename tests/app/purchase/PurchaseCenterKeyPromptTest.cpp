// The purchase centre's security key prompt over the stand-in's key check: what is handed to the
// waiting payment (the key's digits by value), what stays open with an error, and what the
// balance check decides.
#include "tests/app/purchase/PurchaseCenterFixture.h"
#include "Quorvel/features/purchase/PurchasePayment.h"

#include "tests/support/WaitUntil.h"

using quorvel::PurchaseCenterModel;
using quorvel::PurchaseSecurityKey;
using Kind = PurchaseCenterModel::KeyPromptKind;

namespace {

// Starts a prompt and keeps what it ends with.
struct Waiter {
    // The outer optional is empty while the prompt is still open. Once set, an inner nullopt means
    // the prompt was cancelled and an inner text is the key's value.
    std::optional<std::optional<QString>> result;
    void start(PurchaseCenterModel &model, Kind kind)
    {
        // The lambda captures nothing: its pointers are parameters and so are copied into the
        // coroutine frame, while captures would die with the temporary lambda at the end of this
        // statement. The dropped task runs on by itself, so the waiter and the model must outlive
        // the prompt.
        [](Waiter *self, PurchaseCenterModel *model, Kind kind) -> QCoro::Task<void> {
            self->result = co_await model->payment().key()->ask(kind);
        }(this, &model, kind);
    }
};

class PurchaseCenterKeyPrompt : public quorvel::test::PurchaseCenterTest {};

TEST_F(PurchaseCenterKeyPrompt, SixDigitsOfAnyScriptReachTheWaitingPaymentByValue)
{
    // Length alone does not decide: "123 45" and "12345½" have six characters each and are
    // refused, since a space and a fraction are not decimal digits.
    const struct {
        QString key;
        QString value; // empty: refused
    } keys[] = {
        {QStringLiteral("123456"), QStringLiteral("123456")},
        {QStringLiteral("１２３４５６"), QStringLiteral("123456")},
        {QStringLiteral("١٢٣٤٥٦"), QStringLiteral("123456")},
        {QStringLiteral("12345"), {}},
        {QStringLiteral("1234567"), {}},
        {QStringLiteral("12345a"), {}},
        {QStringLiteral("123 45"), {}},
        {QStringLiteral("12345½"), {}},
    };
    for (const auto &k : keys) {
        // The two functions must agree: keyValue() gives an empty text exactly for the rows
        // isSixDigitKey() refuses.
        EXPECT_EQ(PurchaseSecurityKey::isSixDigitKey(k.key), !k.value.isEmpty()) << k.key.toStdString();
        EXPECT_EQ(PurchaseSecurityKey::keyValue(k.key), k.value) << k.key.toStdString();
    }

    PurchaseCenterModel &model = openModel(czk::PurchaseTab::vip, false);
    model.payment().key()->submit(QStringLiteral("123456"));
    EXPECT_EQ(model.payment().key()->promptErrorText(), QStringLiteral("请输入 6 位数字安全密钥")) << "no prompt open";

    Waiter waiter;
    waiter.start(model, Kind::korrin);
    EXPECT_TRUE(model.payment().key()->hasPrompt());
    EXPECT_EQ(model.payment().key()->promptKindValue(), Kind::korrin);
    EXPECT_EQ(model.payment().key()->promptErrorText(), QString()) << "a new prompt starts without error";
    model.payment().key()->submit(QStringLiteral("12345"));
    EXPECT_EQ(model.payment().key()->promptErrorText(), QStringLiteral("请输入 6 位数字安全密钥"));
    EXPECT_TRUE(model.payment().key()->hasPrompt());
    // Full-width digits end the prompt that five digits left open, and the waiter gets them as
    // plain "654321".
    model.payment().key()->submit(QStringLiteral("６５４３２１"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return waiter.result.has_value(); }));
    EXPECT_EQ(*waiter.result, std::optional<QString>(QStringLiteral("654321")));
    EXPECT_FALSE(model.payment().key()->hasPrompt());
    EXPECT_FALSE(model.payment().key()->verifying());
    EXPECT_EQ(sent(QStringLiteral("/forever/checkspw/")), 0u) << "a Korrin key is checked with the order";

    Waiter cancelled;
    cancelled.start(model, Kind::balance);
    // No wait is needed before cancelling, because start() runs as far as the open prompt before
    // it returns.
    model.payment().key()->cancel();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return cancelled.result.has_value(); }));
    // The assertion above has shown that the prompt ended, so this nullopt is the inner one:
    // cancelled, not still waiting.
    EXPECT_EQ(*cancelled.result, std::nullopt);
    EXPECT_FALSE(model.payment().key()->hasPrompt());
}

TEST_F(PurchaseCenterKeyPrompt, ABalanceKeyIsCheckedFirstAndARefusalKeepsThePromptOpen)
{
    PurchaseCenterModel &model = openModel(czk::PurchaseTab::vip, false);
    Waiter waiter;
    waiter.start(model, Kind::balance);

    // Six digits pass the format check, so this key goes on to the service; verifying() is true as
    // soon as submit() returns.
    model.payment().key()->submit(QStringLiteral("111111"));
    EXPECT_TRUE(model.payment().key()->verifying());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !model.payment().key()->verifying(); }));
    EXPECT_EQ(model.payment().key()->promptErrorText(), QStringLiteral("安全密钥错误"));
    EXPECT_TRUE(model.payment().key()->hasPrompt());
    // A refused key does not resume the waiting payment, so the user can try again in the same
    // prompt.
    EXPECT_FALSE(waiter.result.has_value());

    // Full-width digits are the same key: its digest matches the service's.
    model.payment().key()->submit(QStringLiteral("１３５７９０"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return waiter.result.has_value(); }));
    EXPECT_EQ(*waiter.result, std::optional<QString>(QStringLiteral("135790")));
    EXPECT_FALSE(model.payment().key()->hasPrompt());
    const auto checks = requestsTo(QStringLiteral("/forever/checkspw/"));
    // One request for the refused key and one for the accepted one.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks.back().formItems().value(QStringLiteral("spw")), czk::OrderKeyGenerator::md5Hex(QStringLiteral("135790")));
}

} // namespace
