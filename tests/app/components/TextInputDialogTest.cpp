/*
 * Drives the text dialog and the one-line text field as a user would, with keys and clicks on
 * items found by object name. The dialog fixture loads the QML file with its properties, then
 * spies on the root's signals, so a test reads results from signal counts and from the root's text
 * property. The last test needs no dialog: it loads a small QML scene and reaches the field
 * through a focus proxy.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/controls/NativeLineTextFieldFocusProxy.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

class TextInputDialogTest : public ::testing::Test {
protected:
    void open(const QString &text, const QString &suffix, bool advanced)
    {
        // ASSERT_NE returns from the enclosing function on failure, which is why this helper
        // returns void and hands its results over through members.
        ASSERT_NE(h.load(QUrl(QStringLiteral("qrc:/Quorvel/foundation/components/TextInputDialog.qml")),
                         {{QStringLiteral("title"), QStringLiteral("重命名")},
                          {QStringLiteral("placeholder"), QStringLiteral("请输入新名称")},
                          {QStringLiteral("confirmTitle"), QStringLiteral("确定")},
                          {QStringLiteral("text"), text},
                          {QStringLiteral("suffix"), suffix},
                          {QStringLiteral("hasAdvanced"), advanced}}),
                  nullptr);
        h.settle();
        // The spy needs the loaded root, so it can only be made here; each open() starts a new
        // count. The signal is declared in QML, hence the string form, with its argument arriving
        // as a QVariant.
        answered = std::make_unique<QSignalSpy>(h.root(), SIGNAL(answered(QVariant)));
    }
    QQuickItem *edit() { return h.require(QStringLiteral("lineFieldEdit")); }
    QString text() { return h.root()->property("text").toString(); }

    // Members are destroyed in reverse order, so the spy goes before the harness that owns the
    // screen it watches.
    ScreenHarness h;
    std::unique_ptr<QSignalSpy> answered;
};

} // namespace

TEST_F(TextInputDialogTest, OpensFocusedAndConfirmsTheTextByButtonOrReturn)
{
    open(QStringLiteral("旅行视频"), QStringLiteral(".mp4"), true);
    EXPECT_TRUE(edit()->hasActiveFocus());
    EXPECT_EQ(edit()->property("cursorPosition").toInt(), 4) << "the caret after the text";
    EXPECT_EQ(h.root()->width(), 480);
    EXPECT_TRUE(h.require(QStringLiteral("suffixText"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("advancedLink"))->isVisible());
    // Samples the button near its left edge, at mid height, where the fill is read and not the
    // title.
    EXPECT_EQ(h.pixel(h.require(QStringLiteral("confirmButton")), QPointF(4, 18)).name(), "#0863f7");
    h.writeVariants(QStringLiteral("TextInputDialog"));
    // Writing the pictures must leave the caret at the end, because the "2" typed next is expected
    // after the fourth character.
    EXPECT_EQ(edit()->property("cursorPosition").toInt(), 4);

    h.type(QStringLiteral("2"));
    EXPECT_EQ(text(), QStringLiteral("旅行视频2"));
    h.key(Qt::Key_Return);
    ASSERT_EQ(answered->count(), 1);
    EXPECT_EQ(answered->at(0).at(0).toString(), QStringLiteral("旅行视频2"));
    // Return inserts no line break.
    EXPECT_EQ(text(), QStringLiteral("旅行视频2"));
    h.click(h.require(QStringLiteral("confirmButton")));
    // The spy keeps adding up: one answer from Return and one from the button. Answering does not
    // stop the dialog from answering again; closing it is left to whoever listens.
    EXPECT_EQ(answered->count(), 2);

    QSignalSpy advanced(h.root(), SIGNAL(advancedRequested()));
    h.click(h.require(QStringLiteral("advancedLink")));
    EXPECT_EQ(advanced.count(), 1);
    QSignalSpy cancelled(h.root(), SIGNAL(cancelled()));
    h.click(h.require(QStringLiteral("cancelButton")));
    EXPECT_EQ(cancelled.count(), 1);
}

// Tab goes from the field to the buttons as they read, and Shift+Tab back: the field types no tab.
TEST_F(TextInputDialogTest, TabLeavesTheFieldForTheButtonsInReadingOrder)
{
    open(QStringLiteral("旅行视频"), QString(), true);
    ASSERT_TRUE(edit()->hasActiveFocus());
    h.key(Qt::Key_Tab);
    EXPECT_TRUE(h.require(QStringLiteral("cancelButton"))->hasActiveFocus());
    h.key(Qt::Key_Tab);
    EXPECT_TRUE(h.require(QStringLiteral("confirmButton"))->hasActiveFocus());
    // Qt reports Shift+Tab as Key_Backtab. Two steps go from the confirm button over the cancel
    // button to the field; the third, below, reaches the advanced link, which comes before the
    // field in the focus order.
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(edit()->hasActiveFocus());
    h.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(h.require(QStringLiteral("advancedLink"))->hasActiveFocus());
    EXPECT_EQ(text(), QStringLiteral("旅行视频"));
}

TEST_F(TextInputDialogTest, BlanksCannotBeConfirmedAndClearingRefocusesTheField)
{
    // A text of blanks is not empty, so the clear button shows, yet it has nothing to confirm, so
    // the confirm button is disabled.
    open(QStringLiteral(" \t "), QString(), false);
    EXPECT_FALSE(h.require(QStringLiteral("suffixText"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("advancedLink"))->isVisible());
    QQuickItem *clear = h.require(QStringLiteral("clearButton"));
    EXPECT_TRUE(clear->isVisible());
    QQuickItem *confirm = h.require(QStringLiteral("confirmButton"));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(h.pixel(confirm, QPointF(4, 18)).name(), "#98bfff");
    // Return takes a different route from the button, so both are tried before the count is
    // checked; neither may send an answer.
    h.key(Qt::Key_Return);
    h.click(confirm);
    EXPECT_EQ(answered->count(), 0);
    h.writePng(QStringLiteral("TextInputDialog-blank-light"));

    h.click(clear);
    EXPECT_EQ(text(), QString());
    EXPECT_FALSE(clear->isVisible());
    // The click on the clear button must not keep the focus: the typing below goes straight to the
    // field without another click.
    EXPECT_TRUE(edit()->hasActiveFocus());
    h.type(QStringLiteral("新建文件夹"));
    EXPECT_TRUE(confirm->isEnabled());
}

TEST_F(TextInputDialogTest, ALongNameWrapsAndTheBoxGrowsUpToSixLines)
{
    open(QString(), QString(), false);
    QQuickItem *box = h.require(QStringLiteral("inputBox"));
    QQuickItem *field = h.require(QStringLiteral("dialogField"));
    // The height of the empty field serves as the unit for the six-line limit below.
    const double oneLine = field->height();
    // The box is the field plus 18, but never lower than 36: a field 17 high would give 35 and so
    // a box of 36.
    EXPECT_EQ(box->height(), std::max(36.0, oneLine + 18));
    double last = oneLine;
    QString name;
    QList<double> heights;
    // Adds 60 characters a round, up to 540. The height may grow or stay but never shrink, and the
    // first 60 must already need more than one line.
    for (int lines = 0; lines < 9; ++lines) {
        name += QString(60, QLatin1Char('x'));
        h.root()->setProperty("text", name);
        h.settle();
        heights << field->height();
        EXPECT_GE(field->height(), last);
        last = field->height();
    }
    EXPECT_GT(heights.first(), oneLine);
    // The field stops at six lines, however much more text follows.
    EXPECT_EQ(heights.last(), heights.at(heights.size() - 2));
    // The tolerance of 6 in all allows for a line in a wrapped text not being exactly as high as
    // the empty field.
    EXPECT_NEAR(heights.last(), 6 * oneLine, 6);
    EXPECT_EQ(box->height(), field->height() + 18);
    h.writePng(QStringLiteral("TextInputDialog-long-light"));
}

TEST(NativeLineTextField, AOneLineFieldStaysOneLineAndAProxyFocusesItAgain)
{
    ScreenHarness h;
    NativeLineTextFieldFocusProxy proxy;
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
Column {
    property alias proxy: field.proxy
    property int submits: 0
    width: 200
    NativeLineTextField { id: field; objectName: "field"; width: 200; placeholder: "名称"; onSubmitted: parent.submits++ }
    TextEdit { objectName: "other"; width: 200; height: 20 }
}
)qml"),
              nullptr);
    // The proxy is handed over through the alias on the root; after that the test reaches the
    // inner edit item by proxy.field(), which must be set before it is used.
    h.root()->setProperty("proxy", QVariant::fromValue(&proxy));
    h.settle();
    QQuickItem *field = h.require(QStringLiteral("field"));
    const double height = field->height();
    ASSERT_NE(proxy.field(), nullptr);
    EXPECT_TRUE(proxy.field()->hasActiveFocus());
    // Far more text than 200 of width can show, followed by Return: the height must stay, and
    // Return must submit once without leaving a line break in the text.
    h.type(QString(120, QLatin1Char('y')));
    h.key(Qt::Key_Return);
    EXPECT_EQ(field->height(), height);
    EXPECT_EQ(h.root()->property("submits").toInt(), 1);
    EXPECT_FALSE(field->property("text").toString().contains(QLatin1Char('\n')));

    // Moves the focus away first, since the field already had it and focusField() would otherwise
    // prove nothing.
    h.require(QStringLiteral("other"))->forceActiveFocus();
    proxy.focusField();
    EXPECT_TRUE(proxy.field()->hasActiveFocus());
}
