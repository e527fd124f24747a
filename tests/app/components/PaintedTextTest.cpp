// What items that draw their own text measure: a line's height as a Text has it, and the widest
// word that a text which shrinks rather than break a word sizes itself by.
#include "Quorvel/foundation/components/PaintedText.h"
#include "Quorvel/foundation/components/RowText.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QTextLayout>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

qreal lineWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    return layOutLine(layout);
}

} // namespace

// An empty text lays out a row as a line does: one line of its font high, laid out or not yet.
TEST(PaintedText, AnEmptyTextIsOneLineHigh)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml("import QtQuick\nItem {}"), nullptr);
    const QFont font = RowText::drawnFont(scaledFont(12));
    QTextLayout line(QStringLiteral("接收次数 Receive"), font);
    layOutLine(line);
    QTextLayout empty(QString(), font);
    layOutLine(empty);
    const QTextLayout notLaidOut(QStringLiteral("接收次数"), font);
    EXPECT_GT(implicitLineHeight(line), 0);
    EXPECT_EQ(implicitLineHeight(empty), implicitLineHeight(line));
    EXPECT_EQ(implicitLineHeight(notLaidOut), implicitLineHeight(line));
    EXPECT_EQ(naturalWidth(empty), 0);
    EXPECT_EQ(naturalWidth(notLaidOut), 0);
}

TEST(PaintedText, TheWidestWordIsThePieceWrappingNeverBreaks)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml("import QtQuick\nItem {}"), nullptr);
    const QFont font = RowText::drawnFont(scaledFont(12));
    const struct {
        QString text;
        QString widest;
    } cases[] = {
        {QStringLiteral("Download without login"), QStringLiteral("Download")},
        {QStringLiteral("2027-01-05 17:41"), QStringLiteral("2027-01-05")},
        // Chinese breaks between any two characters: the widest is one of them.
        {QStringLiteral("免登录下载"), QStringLiteral("载")},
        {QStringLiteral("已接收 Received"), QStringLiteral("Received")},
        {QStringLiteral("Receive   limit "), QStringLiteral("Receive")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(widestWordWidth(c.text, font), lineWidth(c.widest, font));
    }
    EXPECT_EQ(widestWordWidth(QString(), font), 0);
}

// A column that sizes its text by the widest word follows the text size as the text does.
TEST(PaintedText, WidestWordFollowsTheTextSize)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
import QtQuick
import Quorvel
Item {
    property alias widest: widest.width
    WidestWord { id: widest; text: "Download without login"; size: 12 }
}
)");
    ASSERT_NE(root, nullptr);
    const qreal atOne = root->property("widest").toReal();
    EXPECT_EQ(atOne, lineWidth(QStringLiteral("Download"), RowText::drawnFont(scaledFont(12))));
    h.setFontLevel(4);
    h.settle();
    const qreal atFour = root->property("widest").toReal();
    EXPECT_GT(atFour, atOne);
    EXPECT_EQ(atFour, lineWidth(QStringLiteral("Download"), RowText::drawnFont(scaledFont(12))));
}

