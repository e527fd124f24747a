// What items that draw their own text measure: a line's height as a Text has it.
#include "Quorvel/components/PaintedText.h"
#include "Quorvel/components/RowText.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QTextLayout>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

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
