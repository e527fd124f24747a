// Where the account-risk panel goes and how it follows the page's height.
#include "Quorvel/features/security/SecurityVerificationPanel.h"

#include <gtest/gtest.h>

using quorvel::SecurityVerificationPanel;

// A panel is centred by subtracting half its size from the middle of the reference, so 180 and
// 186.5 are half the width and half the initial height. The first case gives 100 + 640 - 180 = 560
// across and 50 + 360 - 186.5 = 223.5 down.
TEST(SecurityVerificationGeometry, ThePanelIsCentredOnTheMainWindowElseOnTheScreen)
{
    const QRectF screen(0, 0, 1920, 1080);
    const QSizeF size(SecurityVerificationPanel::kWidth, SecurityVerificationPanel::kInitialHeight);
    const struct {
        QRectF reference;
        QPointF expected;
    } cases[] = {
        {QRectF(100, 50, 1280, 720), QPointF(100 + 640 - 180, 50 + 360 - 186.5)},
        {QRectF(1800, 900, 400, 400), QPointF(2000 - 180, 1100 - 186.5)}, // not clamped to the screen
        {QRectF(100, 50, 1, 720), QPointF(960 - 180, 540 - 186.5)},        // a point wide: the screen
        {QRectF(), QPointF(960 - 180, 540 - 186.5)},                        // no main window
    };
    for (const auto &c : cases)
        EXPECT_EQ(SecurityVerificationPanel::centredPosition(c.reference, size, screen), c.expected);
}

TEST(SecurityVerificationGeometry, ThePanelKeepsItsMiddleAsThePageGrowsOrShrinks)
{
    const QRectF frame(400, 300, 360, 373);
    // Half of a height change goes above the middle and half below: growing from 373 to 500 adds
    // 127, so the top moves up 63.5 to 236.5. A change of one point or less returns the frame
    // untouched.
    const struct {
        qreal height;
        QRectF expected;
    } cases[] = {
        {500, QRectF(400, 236.5, 360, 500)},
        {300, QRectF(400, 336.5, 360, 300)},
        {374, frame},
        {372, frame},
        {373.5, frame},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SecurityVerificationPanel::followHeight(frame, c.height), c.expected) << c.height;
}
