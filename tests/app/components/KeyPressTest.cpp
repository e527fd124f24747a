/*
 * Checks how key presses become KeyPressInput values and who gets to use them. The fixture sends
 * real key events to a window whose focused item sits inside a view with a KeyPressAny and a
 * KeyPressKey; KeyPressAny passes the input to a RecordingHandler, whose answer decides whether
 * the press goes on to the window's Shortcut. Counters on the QML root show what ran. A separate
 * test covers FocusReveal, which scrolls a focused control into view. RecordingHandler is a
 * Q_OBJECT class in a .cpp, so the file must end by including its own moc output.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/components/KeyPressInput.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorvel {
// Lets GoogleTest print an input in failure messages. It is found by argument-dependent lookup, so
// it must stay in the namespace of KeyPressInput.
void PrintTo(const KeyPressInput &input, std::ostream *out)
{
    *out << "KeyPressInput(" << int(input.kind) << ", \"" << input.text.toStdString() << "\")";
}
} // namespace quorvel

using namespace quorvel;
using Kind = KeyPressInput::Kind;
using quorvel::test::ScreenHarness;

namespace {

// A view model that records what it is told and uses what `uses` accepts.
class RecordingHandler : public QObject, public KeyPressHandler {
    Q_OBJECT
public:
    bool handleKeyPress(const KeyPressInput &input) override
    {
        // Recorded before uses is asked, so declined presses are in the list too.
        inputs << input;
        return uses(input);
    }
    QList<KeyPressInput> inputs;
    // Accepts everything unless a test replaces it; true means the press is used up.
    std::function<bool(const KeyPressInput &)> uses = [](const KeyPressInput &) { return true; };
};

// The handler is declared before the harness and so outlives it: the QML scene holds a plain
// pointer to it until the harness is destroyed.
class KeyPressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Focus is on "inner", which handles no keys itself; Qt Quick then offers them to its
        // parent, "view", where the two key items are attached. The Right shortcut belongs to the
        // window and runs only if the view leaves the press alone.
        ASSERT_NE(h.loadQml(R"(
            import QtQuick
            import QtQuick.Controls.Basic
            import Quorvel
            Item {
                id: root
                required property QtObject handler
                property int shortcutRuns: 0
                property int escapes: 0
                implicitWidth: 200; implicitHeight: 100
                Shortcut { sequence: "Right"; onActivated: root.shortcutRuns += 1 }
                Item {
                    objectName: "view"
                    width: 200; height: 100
                    KeyPressAny { handler: root.handler }
                    KeyPressKey { key: Qt.Key_Escape; onPressed: root.escapes += 1 }
                    Item { objectName: "inner"; focus: true; width: 10; height: 10 }
                }
            })",
                            {{QStringLiteral("handler"), QVariant::fromValue(static_cast<QObject *>(&handler))}}),
                  nullptr);
        h.require(QStringLiteral("inner"))->forceActiveFocus();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {}, bool repeat = false)
    {
        // Sends the event by the path of real window input, where shortcuts take part; an event
        // sent straight to the item would not reach them.
        qt_handleKeyEvent(h.window(), QEvent::KeyPress, key, modifiers, text, repeat);
        h.settle();
    }
    void release(int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
    {
        qt_handleKeyEvent(h.window(), QEvent::KeyRelease, key, modifiers, text);
        h.settle();
    }

    RecordingHandler handler;
    ScreenHarness h;
};

} // namespace

TEST(KeyPressInput, NamedKeysAndCharacters)
{
    // Shift matters for Left and Right only: with it they become kinds of their own, even when
    // Control is held as well, while Up and Home stay as they are. Control and Alt alone change
    // nothing for Left.
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Right, shift, {}).kind, Kind::shiftRight);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Left, shift | Qt::ControlModifier, {}).kind, Kind::shiftLeft);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, {}).kind, Kind::left);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Up, shift, {}).kind, Kind::up);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Home, shift, {}).kind, Kind::home);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_Space, {}, QStringLiteral(" ")).kind, Kind::space);
    EXPECT_EQ(KeyPressInput::from(Qt::Key_A, {}, QStringLiteral("a")), (KeyPressInput{Kind::character, QStringLiteral("a")}));
    // Both are of the kind character; they differ in the text, which carries the effect of Shift.
    EXPECT_NE(KeyPressInput::from(Qt::Key_A, shift, QStringLiteral("A")), KeyPressInput::from(Qt::Key_A, {}, QStringLiteral("a")));
    // A key with neither a name of its own nor text still gives a character input, with empty
    // text.
    EXPECT_EQ(KeyPressInput::from(Qt::Key_F5, {}, {}), (KeyPressInput{Kind::character, QString()}));
}

TEST_F(KeyPressTest, AHeldShiftArrowReportsEveryRepeatAndNothingOnRelease)
{
    press(Qt::Key_Right, Qt::ShiftModifier);
    // The last argument marks an automatic repeat, as a held key sends it. The press and its two
    // repeats give three inputs, and the release adds none.
    press(Qt::Key_Right, Qt::ShiftModifier, {}, true);
    press(Qt::Key_Right, Qt::ShiftModifier, {}, true);
    release(Qt::Key_Right, Qt::ShiftModifier);
    const KeyPressInput shiftRight{Kind::shiftRight, {}};
    EXPECT_EQ(handler.inputs, (QList<KeyPressInput>{shiftRight, shiftRight, shiftRight}));
    press(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    EXPECT_EQ(handler.inputs.last(), (KeyPressInput{Kind::character, QStringLiteral("A")}));
}

TEST_F(KeyPressTest, ADeclinedPressReachesTheWindowsShortcutsAndAUsedOneDoesNot)
{
    press(Qt::Key_Right);
    EXPECT_EQ(h.root()->property("shortcutRuns").toInt(), 0) << "used by the view";
    EXPECT_EQ(handler.inputs.size(), 1);
    // From here on the view declines, so the same key now takes the other way.
    handler.uses = [](const KeyPressInput &) { return false; };
    press(Qt::Key_Right);
    EXPECT_EQ(h.root()->property("shortcutRuns").toInt(), 1) << "declined: the shortcut fires";
    // Qt may offer one press to the focused item twice, first as a shortcut override and then as
    // the key press itself; the handler must still hear of it once.
    EXPECT_EQ(handler.inputs.size(), 2) << "asked once per press";
}

TEST_F(KeyPressTest, OneKeyRunsItsActionOncePerPress)
{
    // Escape is declined here so that KeyPressAny does not use it up before KeyPressKey can act.
    handler.uses = [](const KeyPressInput &input) { return input.kind != Kind::escape; };
    press(Qt::Key_Escape);
    press(Qt::Key_Escape, {}, {}, true);
    release(Qt::Key_Escape);
    // The press and its repeat count one each; the release counts nothing.
    EXPECT_EQ(h.root()->property("escapes").toInt(), 2);
}

// FocusReveal beside a scrolling view: the keyboard's focus on a control scrolled out of sight,
// below or above, scrolls the view the least that shows it; a control in sight moves nothing.
TEST(FocusReveal, TheFocusedControlScrollsIntoSightAndOneInSightStays)
{
    ScreenHarness h;
    // The column is 40 + 40 + 300 + 40 = 420 high in a view of 100, so "top" and "second" are in
    // sight at first and "bottom", from 380 to 420, is not.
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        import Quorvel
        Item {
            implicitWidth: 200
            implicitHeight: 100
            FocusReveal { flickable: scroller.contentItem as Flickable }
            ScrollView {
                id: scroller
                objectName: "scroller"
                anchors.fill: parent
                contentWidth: availableWidth
                Column {
                    Button { objectName: "top"; height: 40; text: "top" }
                    Button { objectName: "second"; height: 40; text: "second" }
                    Item { width: 10; height: 300 }
                    Button { objectName: "bottom"; height: 40; text: "bottom" }
                }
            }
        })"),
              nullptr);
    h.settle();
    // The ScrollView's content item is the Flickable that moves, and contentY is how far it has
    // scrolled.
    QQuickItem *view = h.require(QStringLiteral("scroller"))->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(view, nullptr);
    const auto shown = [&](const char *name) {
        const QRectF at = h.sceneRect(h.require(QString::fromLatin1(name)));
        // Wholly in sight: both edges lie within the 100 points of the scene.
        return at.top() >= 0 && at.bottom() <= 100;
    };
    h.require(QStringLiteral("second"))->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    EXPECT_EQ(view->property("contentY").toReal(), 0) << "in sight: no scroll";

    h.require(QStringLiteral("bottom"))->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    EXPECT_TRUE(shown("bottom"));
    EXPECT_EQ(view->property("contentY").toReal(), 420 - 100) << "the least that shows it (the content's end)";

    // From a scroll of 320, "top" lies above the view; showing it needs the scroll to go back to
    // 0.
    h.require(QStringLiteral("top"))->forceActiveFocus(Qt::BacktabFocusReason);
    h.settle();
    EXPECT_TRUE(shown("top"));
    EXPECT_EQ(view->property("contentY").toReal(), 0);
}

#include "KeyPressTest.moc"
