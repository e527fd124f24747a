// The appearance picker offscreen: which cell carries the ring, what a click stores, the
// miniatures' own colours (the same in a light and a dark window), and the titles' text size.
#include "Quorvel/foundation/chrome/AppearancePreference.h"
#include "Quorvel/foundation/chrome/MiniWindowPreview.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/app/harness/ScreenHarness.h"

#include <QPainter>
#include <QQmlProperty>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

// These texts are both the stored values and the endings of the object names that cell, ring and
// title look up.
const QStringList kModes{QStringLiteral("auto"), QStringLiteral("light"), QStringLiteral("dark")};

class AppearancePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picker works on the standard defaults, which outlive a single test. Clearing the key
        // before the scene loads makes every test start with nothing stored.
        platform::UserDefaults::standard().remove(QStringLiteral("appearance"));
        ASSERT_NE(h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                implicitWidth: picker.width + 48; implicitHeight: picker.height + 32
                color: Colors.windowBackground
                AppearancePicker { id: picker; x: 24; y: 16 }
            })"),
                  nullptr);
    }
    // Clears the key again, so a choice clicked here does not leak into other tests in the same
    // process. It runs even when a test body ended early on an ASSERT.
    void TearDown() override { platform::UserDefaults::standard().remove(QStringLiteral("appearance")); }

    QQuickItem *cell(const QString &mode) { return h.require(QStringLiteral("appearanceCell_") + mode); }
    // Reads through QQmlProperty because border.color is a grouped property that a plain
    // property() call cannot reach by its dotted name. Full transparency is reported as "none",
    // whatever colour lies beneath; otherwise the name is "#rrggbb" without alpha.
    QString ring(const QString &mode)
    {
        const QColor colour =
            QQmlProperty(h.require(QStringLiteral("appearanceRing_") + mode), QStringLiteral("border.color")).read().value<QColor>();
        return colour.alpha() == 0 ? QStringLiteral("none") : colour.name();
    }
    QQuickItem *title(const QString &mode) { return h.require(QStringLiteral("appearanceTitle_") + mode); }
    // An absent key comes back as an empty string, so the tests compare with a full mode text.
    QString stored() { return platform::UserDefaults::standard().string(QStringLiteral("appearance")).value_or(QString()); }

    ScreenHarness h;
};

} // namespace

TEST_F(AppearancePickerTest, TheStoredChoiceCarriesTheRingAndAClickStoresAnother)
{
    // Nothing stored reads "auto".
    EXPECT_EQ(ring(QStringLiteral("auto")), QStringLiteral("#2777f8"));
    EXPECT_EQ(ring(QStringLiteral("light")), QStringLiteral("none"));
    EXPECT_EQ(title(QStringLiteral("auto"))->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(title(QStringLiteral("light"))->property("font").value<QFont>().weight(), QFont::Normal);
    h.writeVariants(QStringLiteral("AppearancePicker"));

    // A text that is no mode: no cell selected; a click replaces it.
    platform::UserDefaults::standard().set(QStringLiteral("appearance"), QStringLiteral("Dark"));
    // Lets the picker take up the value written behind its back before the rings are read.
    // Matching is exact, so "Dark" with a capital selects nothing.
    h.settle();
    for (const QString &mode : kModes) {
        EXPECT_EQ(ring(mode), QStringLiteral("none")) << mode.toStdString();
        // The window is still light at this point, hence the light variant of the colour.
        EXPECT_EQ(title(mode)->property("color").value<QColor>(), ReadableColors::textSecondary.resolve(ColorScheme::light));
        EXPECT_EQ(title(mode)->property("font").value<QFont>().weight(), QFont::Normal);
    }
    h.click(cell(QStringLiteral("dark")));
    EXPECT_EQ(stored(), QStringLiteral("dark"));
    EXPECT_EQ(ring(QStringLiteral("dark")), QStringLiteral("#2777f8"));
    // Clicking the selected cell again must keep it selected; it does not toggle off.
    h.click(cell(QStringLiteral("dark")));
    EXPECT_EQ(stored(), QStringLiteral("dark"));

    // By keyboard: Tab to a cell, Space picks it; screen readers hear its title and state.
    h.key(Qt::Key_Tab);
    // The stored value was "dark", so "auto" afterwards shows both that Tab reached the first cell
    // and that Space picked it.
    h.key(Qt::Key_Space);
    EXPECT_EQ(stored(), QStringLiteral("auto"));
    EXPECT_EQ(h.accessibleName(cell(QStringLiteral("light"))), QStringLiteral("浅色"));
    EXPECT_EQ(h.accessibleRole(cell(QStringLiteral("light"))), QAccessible::RadioButton);
    // "system" is another text outside kModes, so these pictures are to show the picker with no
    // cell selected.
    h.writeVariants(QStringLiteral("AppearancePicker-unknownStored"), [&] {
        platform::UserDefaults::standard().set(QStringLiteral("appearance"), QStringLiteral("system"));
    });
}

TEST_F(AppearancePickerTest, TheMiniaturesKeepTheirColoursWhileTheRingAndFirstLineTakeTheWindowsBlue)
{
    // The trailing underscore is there because auto is a keyword. The drawing is 62 by 40 and
    // split along the diagonal, so each sample point has to lie well inside its half: (30, 3)
    // above it, (55, 35) below it.
    QQuickItem *auto_ = h.require(QStringLiteral("appearancePreview_auto"));
    // Upper left: the light window's title bar; lower right: the dark window's body.
    EXPECT_EQ(h.pixel(auto_, QPointF(30, 3)).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(h.pixel(auto_, QPointF(55, 35)).name(), QStringLiteral("#1c1c1e"));
    QQuickItem *light = h.require(QStringLiteral("appearancePreview_light"));
    QQuickItem *dark = h.require(QStringLiteral("appearancePreview_dark"));
    EXPECT_EQ(h.pixel(light, QPointF(50, 32)).name(), QStringLiteral("#f2f4f7"));
    EXPECT_EQ(h.pixel(dark, QPointF(50, 32)).name(), QStringLiteral("#1c1c1e"));
    EXPECT_EQ(h.pixel(light, QPointF(15, 14.5)).name(), QStringLiteral("#2777f8")) << "the first placeholder line";

    // Only the window changes here. The bodies of the miniatures must keep their colours, while
    // the first line and the ring go from #2777f8 to the dark window's #3b82f6.
    h.setScheme(ColorScheme::dark);
    EXPECT_EQ(h.pixel(light, QPointF(50, 32)).name(), QStringLiteral("#f2f4f7"));
    EXPECT_EQ(h.pixel(dark, QPointF(50, 32)).name(), QStringLiteral("#1c1c1e"));
    EXPECT_EQ(h.pixel(light, QPointF(15, 14.5)).name(), QStringLiteral("#3b82f6"));
    EXPECT_EQ(ring(QStringLiteral("auto")), QStringLiteral("#3b82f6"));

    // A larger text size: larger titles, the same drawings.
    const double before = title(QStringLiteral("auto"))->height();
    h.setFontLevel(4);
    EXPECT_GT(title(QStringLiteral("auto"))->height(), before);
    // Text size must not reach the drawing, or the fixed sample points above would no longer fit.
    EXPECT_EQ(auto_->size(), QSizeF(62, 40));
}

// A point lies in the half when x/62 + y/40 is above 1. For (40, 30) that is about 0.65 + 0.75 =
// 1.40, inside; for (20, 10) it is about 0.32 + 0.25 = 0.57, outside.
TEST(DiagonalHalf, IsTheTriangleBelowTheDiagonalFromTopRightToBottomLeft)
{
    const QPainterPath path = diagonalHalfPath(QRectF(0, 0, 62, 40));
    EXPECT_TRUE(path.contains(QPointF(60, 38)));
    EXPECT_TRUE(path.contains(QPointF(40, 30)));
    EXPECT_FALSE(path.contains(QPointF(2, 2)));
    EXPECT_FALSE(path.contains(QPointF(20, 10)));
    // A closed triangle has one move, two lines and the line back to its start.
    EXPECT_EQ(path.elementCount(), 4);
}
