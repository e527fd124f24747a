// The security key prompt offscreen over the purchase centre's model and the stand-in's balance
// key check: typing, pasting, the confirm button's rules, refusals and cancelling.
#include "tests/app/purchase/PurchaseCenterFixture.h"
#include "Quorvel/features/purchase/PurchasePayment.h"

#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>


using quorvel::PurchaseCenterModel;
using quorvel::test::ScreenHarness;

namespace {

class SecurityKeyPromptTest : public quorvel::test::PurchaseCenterTest {
protected:
    void SetUp() override
    {
        PurchaseCenterTest::SetUp();
        m_prompted = &openModel(czk::PurchaseTab::vip, false);
        [](SecurityKeyPromptTest *self) -> QCoro::Task<void> {
            self->m_result = co_await self->m_prompted->payment().key()->ask(PurchaseCenterModel::KeyPromptKind::balance);
        }(this);
        ASSERT_TRUE(h.loadQml(R"(
import QtQuick
import Quorvel
Item {
    id: host
    width: 640
    height: 480
    required property PurchaseCenterModel model_
    Loader {
        anchors.fill: parent
        active: host.model_ !== null && host.model_.payment.key.prompt
        sourceComponent: SecurityKeyPrompt {
            objectName: "prompt"
            model: host.model_
            kind: host.model_.payment.key.promptKind
        }
    }
}
)",
                              {{QStringLiteral("model_"), QVariant::fromValue(m_prompted)}}, {.size = QSize(640, 480)}));
        h.settle();
    }
    QString typed() { return h.require(QStringLiteral("prompt"))->property("digits").toString(); }

    // The digests of the keys the service was asked to check.
    std::vector<QString> checked() const
    {
        std::vector<QString> digests;
        for (const auto &r : requestsTo(QStringLiteral("/forever/checkspw/")))
            digests.push_back(r.formItems().value(QStringLiteral("spw")));
        return digests;
    }
    static QString digest(const char *key) { return czk::OrderKeyGenerator::md5Hex(QString::fromLatin1(key)); }

    PurchaseCenterModel *m_prompted = nullptr;
    std::optional<std::optional<QString>> m_result;
    ScreenHarness h;
};

TEST_F(SecurityKeyPromptTest, TypingFillsTheCellsAndTheButtonWaitsForSixDigits)
{
    QQuickItem *confirm = h.require(QStringLiteral("securityKeyConfirm"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return h.require(QStringLiteral("securityKeyField"))->hasActiveFocus(); }));
    h.type(QStringLiteral("12a3"));
    EXPECT_EQ(typed(), QStringLiteral("123")) << "a letter is dropped at once";
    h.type(QStringLiteral("4"));
    EXPECT_FALSE(confirm->isEnabled());
    {
        const ScreenHarness::AccessibleTree tree = h.accessibleTree();
        EXPECT_FALSE(tree.told.contains(QStringLiteral("1234"))) << tree.told.toStdString();
        EXPECT_EQ(tree.passwordFields, QStringList{QStringLiteral("安全密钥")});
    }
    h.key(Qt::Key_Return);
    EXPECT_TRUE(checked().empty()) << "Return with four digits does nothing";
    h.key(Qt::Key_Backspace);
    EXPECT_EQ(typed(), QStringLiteral("123"));
    const auto outline = [&](int cell) {
        return h.require(QStringLiteral("securityKeyCell%1").arg(cell))->property("border").value<QObject *>()->property("color").value<QColor>().name();
    };
    EXPECT_EQ(outline(3), QStringLiteral("#ff6a00")) << "the cell that takes the next digit is outlined";
    EXPECT_NE(outline(2), QStringLiteral("#ff6a00"));
    h.writeVariants(QStringLiteral("security-key-prompt-typing"), {}, {QStringLiteral("zh-Hans")});

    h.type(QStringLiteral("456"));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_prompted->payment().key()->verifying() && checked().size() == 1; }));
    EXPECT_EQ(checked(), std::vector<QString>{digest("123456")}) << "the sixth digit submits once";
    EXPECT_EQ(h.require(QStringLiteral("securityKeyError"))->property("text").toString(), QStringLiteral("安全密钥错误"));
    EXPECT_EQ(typed(), QString()) << "a refusal empties the cells";
    h.writeVariants(QStringLiteral("security-key-prompt-error"), {}, {QStringLiteral("zh-Hans")});

    // A pasted key keeps its number characters and is submitted once.
    QGuiApplication::clipboard()->setText(QStringLiteral("13-57 90"));
    h.key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_result.has_value(); }));
    EXPECT_EQ(checked().size(), 2u);
    EXPECT_EQ(checked().back(), digest("135790"));
    EXPECT_EQ(*m_result, std::optional<QString>(QStringLiteral("135790")));
}

TEST_F(SecurityKeyPromptTest, TheBackdropKeepsThePromptOpenAndEscapeCancelsIt)
{
    h.click(h.root(), QPointF(10, 10));
    EXPECT_TRUE(m_prompted->payment().key()->hasPrompt());
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return h.require(QStringLiteral("securityKeyField"))->hasActiveFocus(); }));
    h.key(Qt::Key_Escape);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_result.has_value(); }));
    EXPECT_EQ(*m_result, std::nullopt);
    EXPECT_FALSE(m_prompted->payment().key()->hasPrompt());
}

} // namespace
