/*
 * Loads small QML scenes into a ScreenHarness, hovers and clicks their items and watches the
 * shared tooltip object's properties. Each test registers a 60 ms delay before it builds the
 * harness and registers 400 ms again after the harness is gone. Time is real here: checks that the
 * tooltip opens poll for up to two seconds, while checks that it stays away wait a fixed time
 * longer than the delay.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "platform/defaults/UserDefaults.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using quorvel::test::ScreenHarness;

namespace {

const QString kDelayKey = QStringLiteral("NSInitialToolTipDelay");

} // namespace

TEST(HelpTooltips, ShowAfterTheRegisteredDelayUnlessAContainerSilencesThem)
{
    auto &defaults = platform::UserDefaults::standard();
    // standard() is shared by the whole process, hence the 400 registered again at the end.
    defaults.registerDefaults({{kDelayKey, qint64(60)}});
    {
        ScreenHarness h;
        QQuickItem *root = h.loadQml(R"(
            import QtQuick
            import Quorvel
            Rectangle {
                property bool silenced: false
                implicitWidth: 200; implicitHeight: 120
                Item {
                    width: 200; height: 60
                    HelpTooltips.disabled: parent.silenced
                    Rectangle { objectName: "target"; width: 80; height: 40; AppHelp { text: "帮助" } }
                }
            })");
        ASSERT_NE(root, nullptr);
        // The QML above names no such object, so the tooltip is reached through the harness and
        // must exist before any hover.
        QObject *tip = h.object(QStringLiteral("appHelpToolTip"));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->property("delay").toInt(), 60);
        EXPECT_FALSE(tip->property("visible").toBool());

        h.hover(h.require(QStringLiteral("target")));
        // On a Qt Quick popup "opened" turns true only after the enter transition, while "visible"
        // is already true during it. The checks for absence therefore mostly use "visible", the
        // stricter one.
        EXPECT_FALSE(tip->property("opened").toBool()) << "not before the delay";
        EXPECT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 2000));
        h.unhover();
        EXPECT_FALSE(tip->property("visible").toBool());

        // The flag reaches the target through HelpTooltips.disabled on the Item around it, not on
        // the target itself.
        root->setProperty("silenced", true);
        h.hover(h.require(QStringLiteral("target")));
        // Twice the 60 ms delay, so a tooltip that was not silenced would have appeared by now.
        QTest::qWait(120);
        EXPECT_FALSE(tip->property("visible").toBool()) << "a container switched tooltips off";
        // The pointer does not move here: clearing the flag alone has to bring the tooltip up over
        // the item already hovered.
        root->setProperty("silenced", false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 2000)) << "and back on";
        h.unhover();
    }
    defaults.registerDefaults({{kDelayKey, qint64(400)}});
}

TEST(HelpTooltips, AClickPutsTheTooltipAwayUntilThePointerLeaves)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.registerDefaults({{kDelayKey, qint64(60)}});
    {
        ScreenHarness h;
        QQuickItem *root = h.loadQml(R"(
            import QtQuick
            import QtQuick.Controls.Basic
            import Quorvel
            Rectangle {
                property int clicks: 0
                implicitWidth: 300; implicitHeight: 160
                AbstractButton {
                    objectName: "button"; x: 20; y: 60; width: 80; height: 40
                    onClicked: parent.clicks += 1
                    AppHelp { text: "选集" }
                }
                Rectangle { objectName: "elsewhere"; x: 200; y: 60; width: 80; height: 40 }
            })");
        ASSERT_NE(root, nullptr);
        QObject *tip = h.object(QStringLiteral("appHelpToolTip"));
        ASSERT_NE(tip, nullptr);
        QQuickItem *button = h.require(QStringLiteral("button"));

        h.hover(button);
        // Wait until it is open, or the click would have no tooltip to put away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 2000));
        h.click(button);
        EXPECT_EQ(root->property("clicks").toInt(), 1) << "the control still takes the click";
        EXPECT_FALSE(tip->property("visible").toBool()) << "the click put the tooltip away";
        // More than three times the delay, so a timer restarted by the click would show up here.
        QTest::qWait(200);
        EXPECT_FALSE(tip->property("visible").toBool()) << "and it stays away while the pointer rests";

        // This rectangle has no AppHelp, so going there ends the hover without opening another
        // tooltip.
        h.hover(h.require(QStringLiteral("elsewhere")));
        h.hover(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 2000))
            << "it shows again once the pointer has left and come back";
        h.unhover();
    }
    defaults.registerDefaults({{kDelayKey, qint64(400)}});
}
