/*
 * Checks the palette from the table of values to the drawn pixel: what Colors gives QML in each
 * scheme, how a scheme belongs to a window, how hex strings are parsed, and how a sort arrow takes
 * its colour. Colours are compared as upper-case "#RRGGBB" strings made by the two hex overloads,
 * so a QColor read from a property or a grabbed pixel and a number from the table meet in one
 * form. The tests that load a screen do so in a harness of their own, which begins in the light
 * scheme.
 */
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/QtPrinters.h"

#include "Quorvel/foundation/ui/Colors.h"
#include "Quorvel/foundation/ui/Palette.h"

#include <gtest/gtest.h>

using quorvel::ColorScheme;
using quorvel::test::ScreenHarness;

namespace {

// The name is looked up as a property of Colors at run time, so it has to be spelt exactly as that
// property is. The values are 0xRRGGBB with no alpha byte.
struct Expected {
    const char *name;
    quint32 light;
    quint32 dark;
};

// The client's palette as the screens are drawn with it.
constexpr Expected kPalette[] = {
    {"accent", 0x2777F8, 0x3B82F6},           {"accentHover", 0x266EE3, 0x5B9BFF},
    {"accentMuted", 0x98BFFF, 0x2C4A73},      {"success", 0x00C853, 0x30D158},
    {"textPrimary", 0x1A2734, 0xF5F5F7},      {"textSecondary", 0x64707A, 0xA1A1A6},
    {"textTertiary", 0x9AA5B1, 0x8E8E93},     {"textQuaternary", 0xB6C1CD, 0x636366},
    {"border", 0xE8ECF0, 0x3A3A3C},           {"borderSubtle", 0xE7ECF1, 0x38383A},
    {"divider", 0xEFF3F7, 0x38383A},          {"borderStrong", 0xC3CCD6, 0x545458},
    {"cardBackground", 0xF2F5F8, 0x2C2C2E},   {"hoverFill", 0xF0F3F7, 0x3A3A3C},
    {"iconSecondary", 0x64707A, 0x98989D},    {"accentTint", 0xEAF2FF, 0x1E3A5F},
    {"accentTintSubtle", 0xF7FAFF, 0x2C2C2E}, {"subtleFill", 0xF6F8FA, 0x2C2C2E},
    {"accentTintStrong", 0xE3EDFF, 0x243B57}, {"iconTertiary", 0x9AA5B1, 0x8E8E93},
    {"warning", 0xFFA000, 0xFFB340},          {"outlineStrong", 0xC3CCD6, 0x545458},
    {"windowBackground", 0xFFFFFF, 0x1C1C1E}, {"surface", 0xFFFFFF, 0x2C2C2E},
    {"outline", 0xE7ECF1, 0x3A3A3C},
};

// HexRgb leaves the alpha out, so a translucent colour equals an opaque one here; a test that
// cares about alpha has to check it separately. QColor writes lower-case digits, hence the
// toUpper().
QString hex(const QColor &color)
{
    return color.name(QColor::HexRgb).toUpper();
}

// fromRgb ignores the top byte and makes the colour opaque. Leading zeros are kept: 0x012345
// becomes "#012345".
QString hex(quint32 value)
{
    return QColor::fromRgb(value).name(QColor::HexRgb).toUpper();
}

} // namespace

TEST(Palette, EveryColourReachesQmlWithItsLightAndDarkValue)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml("import QtQuick\nimport Quorvel\nItem { implicitWidth: 10; implicitHeight: 10 }");
    ASSERT_NE(root, nullptr);
    // The loop below walks only the table above, so a colour added to Palette::all without a row
    // there would go untested; the sizes have to match first.
    ASSERT_EQ(std::size(kPalette), quorvel::Palette::all.size());
    auto *colors = qobject_cast<quorvel::Colors *>(qmlAttachedPropertiesObject<quorvel::Colors>(root, true));
    ASSERT_NE(colors, nullptr);
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        h.setScheme(scheme);
        for (const auto &expected : kPalette) {
            // A name that Colors lacks gives an invalid QColor, which prints as #000000. No row of
            // the table is black, so a misspelt name fails instead of passing by chance.
            const QColor color = colors->property(expected.name).value<QColor>();
            EXPECT_EQ(hex(color), hex(scheme == ColorScheme::dark ? expected.dark : expected.light))
                << expected.name << (scheme == ColorScheme::dark ? " dark" : " light");
        }
    }
}

TEST(Palette, FlippingTheWindowSchemeRecoloursItsItemsWithoutRebuildingThem)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            implicitWidth: 40; implicitHeight: 40
            color: Colors.windowBackground
            Rectangle { objectName: "swatch"; x: 10; y: 10; width: 20; height: 20; color: Colors.accent }
        })");
    ASSERT_NE(root, nullptr);
    QQuickItem *swatch = h.require(QStringLiteral("swatch"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(hex(h.pixel(swatch)), QStringLiteral("#2777F8"));
    // The swatch starts at (10, 10), so the point (2, 2) shows the background of the root.
    EXPECT_EQ(hex(h.pixel(root, QPointF(2, 2))), QStringLiteral("#FFFFFF"));
    h.setScheme(ColorScheme::dark);
    // The same pointer after the switch means that the item lived on and its colour binding ran
    // again; a rebuilt item would show the right colour too, but at another address.
    EXPECT_EQ(h.item(QStringLiteral("swatch")), swatch);
    EXPECT_EQ(hex(h.pixel(swatch)), QStringLiteral("#3B82F6"));
    EXPECT_EQ(hex(h.pixel(root, QPointF(2, 2))), QStringLiteral("#1C1C1E"));
    h.setScheme(ColorScheme::light);
    EXPECT_EQ(hex(h.pixel(swatch)), QStringLiteral("#2777F8"));
}

TEST(Palette, AnItemMovedToAnotherWindowTakesThatWindowsScheme)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle { implicitWidth: 10; implicitHeight: 10; color: Colors.accent })");
    ASSERT_NE(root, nullptr);
    // This window is never shown, so there is no pixel to grab and the colour is read from the
    // property. Setting the parent item changes only where the root is drawn, not which QObject
    // owns it, and the root is taken out again before the window is destroyed.
    QQuickWindow dark;
    quorvel::Colors::setScheme(&dark, ColorScheme::dark);
    root->setParentItem(dark.contentItem());
    EXPECT_EQ(hex(root->property("color").value<QColor>()), QStringLiteral("#3B82F6"));
    root->setParentItem(nullptr);
    EXPECT_EQ(hex(root->property("color").value<QColor>()), QStringLiteral("#2777F8")) << "outside any window: light";
}

TEST(ColorFromHex, ReadsSixDigitsAndRefusesEverythingElse)
{
    struct Case {
        const char16_t *text;
        std::optional<quint32> expected;
    };
    // Spaces, tabs and wide blanks around the digits are dropped, while a newline is refused. A
    // plus sign counts as one of the six characters, so "+12345" reads as 0x012345, but "-12345"
    // and "0x1234", six characters long as well, are refused.
    const Case cases[] = {
        {u"2777F8", 0x2777F8},
        {u"#2777f8", 0x2777F8},
        {u" \t#A1a1A6 \t", 0xA1A1A6},
        {u"\u00A0#2777F8\u3000", 0x2777F8},
        {u"+12345", 0x012345},
        {u"#FFF", std::nullopt},
        {u"#2777F8FF", std::nullopt},
        {u"##2777F8", std::nullopt},
        {u"0x1234", std::nullopt},
        {u"2777F8\n", std::nullopt},
        {u"\n2777F8", std::nullopt},
        {u"27 7F8", std::nullopt},
        {u"GG77F8", std::nullopt},
        {u"-12345", std::nullopt},
        {u"", std::nullopt},
        {u"#", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto color = quorvel::colorFromHex(QStringView(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (color) {
            EXPECT_EQ(hex(*color), hex(*c.expected));
            // The hex strings compared above carry no alpha, so it is checked by itself.
            EXPECT_EQ(color->alpha(), 255);
        }
    }
}

TEST(SortArrows, TheSortDirectionColoursOneTriangle)
{
    ScreenHarness h;
    QQuickItem *root = h.loadQml(R"(
        import QtQuick
        import Quorvel
        Rectangle {
            property alias ascending: arrows.ascending
            implicitWidth: 20; implicitHeight: 20
            color: Colors.windowBackground
            SortArrows { id: arrows; x: 7; y: 5 }
        })");
    ASSERT_NE(root, nullptr);
    QQuickItem *up = h.require(QStringLiteral("sortArrowUp"));
    QQuickItem *down = h.require(QStringLiteral("sortArrowDown"));
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->width(), 6);
    EXPECT_EQ(up->height(), 3.5);
    EXPECT_EQ(h.sceneRect(down).top() - h.sceneRect(up).bottom(), 3);
    // Sample inside each triangle, near its wide edge.
    const QPointF insideUp(3, 2), insideDown(3, 0);
    const QString accent = QStringLiteral("#2777F8"), grey = QStringLiteral("#9AA5B1");

    // Nothing has set ascending yet. That is a third state beside true and false: neither triangle
    // is lit, whereas false lights the lower one.
    EXPECT_EQ(hex(h.pixel(up, insideUp)), grey);
    EXPECT_EQ(hex(h.pixel(down, insideDown)), grey);
    root->setProperty("ascending", false);
    EXPECT_EQ(hex(h.pixel(up, insideUp)), grey);
    EXPECT_EQ(hex(h.pixel(down, insideDown)), accent);
    root->setProperty("ascending", true);
    EXPECT_EQ(hex(h.pixel(up, insideUp)), accent);
    EXPECT_EQ(hex(h.pixel(down, insideDown)), grey);
    h.setScheme(ColorScheme::dark);
    EXPECT_EQ(hex(h.pixel(up, insideUp)), QStringLiteral("#3B82F6"));
    h.writeVariants(QStringLiteral("SortArrows"));
}
