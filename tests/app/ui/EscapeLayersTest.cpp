// Esc on a viewer's layers, in a real window: the topmost popup that Esc closes is closed, a
// dialog rejected (its handlers run), one opened later lies over one opened earlier, and a popup
// that Esc leaves open is passed over unless it is modal.
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/EscapeLayers.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

using quorvel::EscapeLayers;
using quorvel::test::ScreenHarness;

namespace {

const QByteArray kLayers = R"(
    import QtQuick
    import QtQuick.Controls.Basic
    Rectangle {
        implicitWidth: 480; implicitHeight: 320
        property int rejections: 0
        property int accepts: 0
        Popup { objectName: "popover"; width: 100; height: 60; closePolicy: Popup.CloseOnEscape }
        Dialog {
            objectName: "dialog"; width: 200; height: 120; modal: true; title: "dialog"
            standardButtons: Dialog.Ok | Dialog.Cancel
            onRejected: parent.rejections += 1
            onAccepted: parent.accepts += 1
        }
        Popup { objectName: "banner"; width: 100; height: 30; closePolicy: Popup.NoAutoClose }
        Popup { objectName: "blocking"; width: 100; height: 30; modal: true; focus: true; closePolicy: Popup.NoAutoClose }
    })";

class EscapeLayersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(root = h.loadQml(kLayers), nullptr); }

    QObject *open(const char *name)
    {
        QObject *popup = h.object(QString::fromLatin1(name));
        EXPECT_NE(popup, nullptr) << name;
        if (popup)
            popup->setProperty("visible", true);
        h.settle();
        return popup;
    }
    static bool shows(QObject *popup) { return popup->property("visible").toBool(); }

    ScreenHarness h;
    QQuickItem *root = nullptr;
};

} // namespace

TEST_F(EscapeLayersTest, EscClosesThePopupOnTopFirstAndRejectsADialog)
{
    QObject *popover = open("popover");
    QObject *dialog = open("dialog");
    EXPECT_EQ(EscapeLayers::topPopup(h.window()), dialog) << "opened later, it lies on top";

    EXPECT_TRUE(EscapeLayers::closeTopPopup(h.window()));
    h.settle();
    EXPECT_FALSE(shows(dialog));
    EXPECT_EQ(root->property("rejections").toInt(), 1) << "rejected, not only hidden";
    EXPECT_EQ(root->property("accepts").toInt(), 0);
    EXPECT_TRUE(shows(popover)) << "one layer a press";

    EXPECT_TRUE(EscapeLayers::closeTopPopup(h.window()));
    h.settle();
    EXPECT_FALSE(shows(popover));
    EXPECT_EQ(root->property("rejections").toInt(), 1);
    EXPECT_FALSE(EscapeLayers::closeTopPopup(h.window())) << "nothing left: the viewer's own layers come next";
}

TEST_F(EscapeLayersTest, APopupEscLeavesOpenIsPassedOverUnlessItIsModal)
{
    QObject *popover = open("popover");
    QObject *banner = open("banner");
    EXPECT_EQ(EscapeLayers::topPopup(h.window()), popover);
    EXPECT_TRUE(EscapeLayers::closeTopPopup(h.window()));
    h.settle();
    EXPECT_FALSE(shows(popover));
    EXPECT_TRUE(shows(banner));
    EXPECT_FALSE(EscapeLayers::closeTopPopup(h.window()));

    // A modal one keeps what lies under it out of reach: the press is spent and closes nothing.
    QObject *blocking = open("blocking");
    EXPECT_TRUE(EscapeLayers::closeTopPopup(h.window()));
    h.settle();
    EXPECT_TRUE(shows(blocking));
    EXPECT_TRUE(shows(banner));
}
