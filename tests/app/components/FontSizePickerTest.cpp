/*
 * Drives a FontSizePicker with mouse and keys in a loaded scene and checks three places that must
 * agree: the level the picker shows, the level held by the shared AppFontScale, and the value
 * stored in the user defaults. The fixture hands one FontSizePickerModel, built on that shared
 * scale, to the QML, so input on the track goes through the model to the scale. A press or a move
 * changes only the shown level, and the release passes it on.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/chrome/AppFontScale.h"
#include "Quorvel/foundation/components/FontSizePickerModel.h"
#include "platform/defaults/UserDefaults.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

// Members are destroyed in reverse order, so the harness with its scene goes first, then the model
// the scene refers to. The scale reference must come before the model, which is built from it.
class FontSizePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so the
        // tests can use track without a null check.
        ASSERT_NE(h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                required property FontSizePickerModel model
                implicitWidth: picker.width + 48; implicitHeight: picker.height + 32
                color: Colors.windowBackground
                FontSizePicker { id: picker; x: 24; y: 16; model: parent.model }
            })",
                            {{QStringLiteral("model"), QVariant::fromValue(&model)}}),
                  nullptr);
        track = h.require(QStringLiteral("fontSizeTrack"));
        ASSERT_NE(track, nullptr);
    }
    // A point on the track row, in the track's own coordinates (tick i at i × 55).
    QPointF at(double x) const { return QPointF(x, track->height() / 2); }
    QString tickColour(int i) { return h.require(QStringLiteral("tick%1").arg(i))->property("color").value<QColor>().name(); }
    // Reads the defaults directly instead of asking the scale, so a test can tell a written level
    // from one only held in memory.
    QVariant stored() { return platform::UserDefaults::standard().object(QStringLiteral("appFontScale")); }

    // One object shared by the tests of the process. The drag and arrow key tests count on it
    // starting at level 1.
    AppFontScale &scale = AppFontScale::shared();
    FontSizePickerModel model{scale};
    ScreenHarness h;
    QQuickItem *track = nullptr;
};

} // namespace

TEST_F(FontSizePickerTest, ClicksHalfAKnobPastEitherEndReachTheEndLevels)
{
    // Five levels leave four gaps, so the track spans 4 × 55 = 220.
    EXPECT_EQ(model.spacing(), 55);
    h.click(track, at(-7));
    EXPECT_EQ(scale.level(), 0);
    h.click(track, at(220 + 7));
    EXPECT_EQ(scale.level(), 4);
    // The boundary between levels 1 and 2 lies halfway, at 55 + 27.5. 82 is nearer to 55 and gives
    // 1, while 83 is nearer to 110 and gives 2.
    h.click(track, at(55 + 27));
    EXPECT_EQ(scale.level(), 1);
    h.click(track, at(55 + 28));
    EXPECT_EQ(scale.level(), 2);
}

TEST_F(FontSizePickerTest, ADragMovesOnlyThePickerUntilItEnds)
{
    const QVariant before = stored();
    const int version = scale.version();
    h.press(track, at(165));
    EXPECT_EQ(model.shownLevel(), 3);
    // 165 is 3 × 55, the tick of level 3; the knob's left edge stands 8 before it, which centres
    // the knob there.
    EXPECT_EQ(h.require(QStringLiteral("knob"))->x(), 165 - 8);
    EXPECT_EQ(tickColour(3), QStringLiteral("#2777f8"));
    EXPECT_EQ(scale.level(), 1) << "nothing changes before the release";
    EXPECT_EQ(stored(), before);
    // Levels count from 0 but are spoken from 1, so level 3 reads as the fourth of five.
    EXPECT_EQ(model.accessibleValue(), QStringLiteral("第 4 档，共 5 档"));

    h.moveTo(track, at(-100));
    EXPECT_EQ(model.shownLevel(), 0) << "past the end the nearest end level";
    h.moveTo(track, at(110));
    h.release(track, at(110));
    EXPECT_EQ(scale.level(), 2);
    EXPECT_EQ(stored(), QVariant(qint64(2)));
    // The drag passed through levels 3, 0 and 2, yet the version rises by one: only the level at
    // the release is applied.
    EXPECT_EQ(scale.version(), version + 1);
    EXPECT_EQ(model.accessibleValue(), QStringLiteral("第 3 档，共 5 档"));
    EXPECT_EQ(h.accessibleName(track), QStringLiteral("字体大小"));

    // 112 / 55 is about 2.04, which rounds to level 2, the level the drag left.
    h.click(track, at(112));
    EXPECT_EQ(scale.version(), version + 1) << "releasing on the level already set writes nothing";
}

TEST_F(FontSizePickerTest, LevelZeroIsADotAndCaptionsStayElevenPoints)
{
    h.click(track, at(0));
    EXPECT_EQ(h.require(QStringLiteral("filledTrack"))->width(), 4);
    EXPECT_EQ(tickColour(0), QStringLiteral("#2777f8"));
    // Tick 0 alone has the filled colour at level 0; the other four keep the unfilled one.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(tickColour(i), QStringLiteral("#eff3f7")) << i;
    EXPECT_EQ(ScreenHarness::fontPixels(h.require(QStringLiteral("captionSmall"))), 11);
    EXPECT_EQ(h.require(QStringLiteral("captionSmall"))->property("color").value<QColor>().name(), QStringLiteral("#1a2734"));
    EXPECT_EQ(h.require(QStringLiteral("captionNormal"))->property("color").value<QColor>().name(), QStringLiteral("#5c6770"));
    // Checks the other end of the range: the caption is still 11 pixels at the largest level, and
    // the filled part spans 4 × 55 = 220.
    h.click(track, at(220));
    EXPECT_EQ(ScreenHarness::fontPixels(h.require(QStringLiteral("captionLarge"))), 11);
    EXPECT_EQ(h.require(QStringLiteral("filledTrack"))->width(), 220);
}

TEST_F(FontSizePickerTest, ArrowKeysStepTheLevelAndHomeAndEndGoToTheEnds)
{
    QQuickItem *frame = h.require(QStringLiteral("focusFrame"));
    // Focus is dropped first so that the hidden frame can be seen before Tab focus brings it up.
    track->setFocus(false);
    h.settle();
    EXPECT_FALSE(frame->isVisible());
    track->forceActiveFocus(Qt::TabFocusReason);
    h.settle();
    EXPECT_TRUE(frame->isVisible()) << "the knob is ringed while the keys move it";
    h.key(Qt::Key_Right);
    h.key(Qt::Key_Right);
    EXPECT_EQ(scale.level(), 3);
    h.key(Qt::Key_Left);
    EXPECT_EQ(scale.level(), 2);
    // Two steps reach 0 from level 2; the other two must stay there instead of going below the
    // range or round to the end.
    for (int i = 0; i < 4; ++i)
        h.key(Qt::Key_Left);
    EXPECT_EQ(scale.level(), 0);
    h.key(Qt::Key_End);
    EXPECT_EQ(scale.level(), 4) << "End: the largest";
    h.key(Qt::Key_Home);
    EXPECT_EQ(scale.level(), 0) << "Home: the smallest";
}

TEST_F(FontSizePickerTest, Screenshots)
{
    h.writeVariants(QStringLiteral("FontSizePicker"));
    // The picture is taken between press and release, since the dragging state lasts only while
    // the button is down.
    h.press(track, at(165));
    h.writePng(QStringLiteral("FontSizePicker-dragging"));
    h.release(track, at(165));
}
