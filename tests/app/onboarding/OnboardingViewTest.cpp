/*
 * Loads the onboarding view over a real view model and drives it as a user would, by clicks and
 * keys on its single button. The model holds the step and reports completion, while the view's
 * dots, pages and button text are read back to see that they follow it. The first press moves from
 * step 0 to step 1, and the next one completes without moving the step. Other cases cover a
 * missing version and the wrapping of long text at the largest size.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/onboarding/OnboardingViewModel.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/features/onboarding/OnboardingView.qml"));

// QColor::name() gives lower-case #rrggbb without the alpha, so the expected colours must be
// written the same way.
QString colour(QQuickItem *item)
{
    return item->property("color").value<QColor>().name();
}

} // namespace

TEST(OnboardingView, TheButtonLeadsThroughThePagesThenCompletes)
{
    OnboardingViewModel model(1, QStringLiteral("1.0.0"));
    QSignalSpy completed(&model, &OnboardingViewModel::completed);
    ScreenHarness h;
    QQuickItem *root = h.load(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}});
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->size(), QSizeF(400, 520));
    QQuickItem *button = h.require(QStringLiteral("onboardingButton"));
    EXPECT_EQ(button->width(), 320);
    EXPECT_EQ(button->height(), 44);
    // The button's foot sits 26 above the window's lower edge, at 494.
    EXPECT_EQ(h.sceneRect(button).bottom(), 520 - 26);
    EXPECT_EQ(h.accessibleName(button), QStringLiteral("下一步"));
    EXPECT_EQ(h.require(QStringLiteral("versionLine"))->property("text").toString(), QStringLiteral("版本 1.0.0"));
    EXPECT_EQ(colour(h.require(QStringLiteral("pageDot0"))), QStringLiteral("#2777f8"));
    EXPECT_EQ(colour(h.require(QStringLiteral("pageDot1"))), QStringLiteral("#b6c1cd"));
    EXPECT_EQ(h.pixel(button, QPointF(12, 4)).name(), QStringLiteral("#0863f7"));
    h.writeVariants(QStringLiteral("OnboardingView-welcome"));

    h.click(button);
    EXPECT_EQ(model.step(), 1);
    EXPECT_EQ(h.accessibleName(button), QStringLiteral("开始使用"));
    EXPECT_EQ(completed.count(), 0);
    // The page change animates for 0.2 s; a loaded machine may take longer to play it out.
    (void)QTest::qWaitFor([&] {
        // The dot's colour and the old page's hiding are both awaited, as the two may end at
        // different moments. The result is dropped because the checks below then say which of them
        // failed.
        return colour(h.require(QStringLiteral("pageDot1"))) == QStringLiteral("#2777f8")
               && !h.require(QStringLiteral("welcomePage"))->isVisible();
    }, 3000);
    EXPECT_EQ(colour(h.require(QStringLiteral("pageDot1"))), QStringLiteral("#2777f8"));
    EXPECT_FALSE(h.require(QStringLiteral("welcomePage"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("readyPage"))->isVisible());
    h.writeVariants(QStringLiteral("OnboardingView-ready"));

    // Nothing moves the focus here, so the press shows that the button kept it through the page
    // change.
    h.key(Qt::Key_Space);
    EXPECT_EQ(completed.count(), 1) << "the button takes the keyboard too";
    EXPECT_EQ(model.step(), 1);
}

TEST(OnboardingView, ReturnAndEnterPressTheButtonAsSpaceDoes)
{
    OnboardingViewModel model(1, QStringLiteral("1.0.0"));
    QSignalSpy completed(&model, &OnboardingViewModel::completed);
    ScreenHarness h;
    ASSERT_NE(h.load(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr);
    // The keys are on the button from the opening, and its ring says so there and after a Tab
    // (which has nowhere else to go): drawn outside the fill, in the accent.
    QQuickItem *button = h.require(QStringLiteral("onboardingButton"));
    // The first pass reads the ring as opened and then sends Tab; the second reads it again and
    // sends one more Tab before the focus is checked.
    for (const char *when : {"opened", "after Tab"}) {
        // Two pixels left of the button's edge, at half its height, lies outside the fill, where
        // only the ring can give this colour.
        EXPECT_EQ(h.pixel(button, QPointF(-2, button->height() / 2)).name(), QStringLiteral("#2777f8")) << when;
        h.key(Qt::Key_Tab);
    }
    EXPECT_TRUE(button->hasActiveFocus());
    h.key(Qt::Key_Return);
    EXPECT_EQ(model.step(), 1) << "from the window's opening, with no Tab before";
    // Return has moved to the last page, so Enter, the keypad's key, is the press that completes.
    h.key(Qt::Key_Enter);
    EXPECT_EQ(completed.count(), 1);
}

TEST(OnboardingView, WithoutAVersionTheLineShowsADash)
{
    OnboardingViewModel model(1, QString());
    EXPECT_EQ(model.versionLine(), QStringLiteral("版本 -"));
    ScreenHarness h;
    ASSERT_NE(h.load(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}}), nullptr);
    // The language changes after loading, so the line must be worded anew, dash included.
    h.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.require(QStringLiteral("versionLine"))->property("text").toString(), QStringLiteral("Version -"));
}

TEST(OnboardingView, LongTextsWrapCentredWithinTheFrame)
{
    OnboardingViewModel model(1, QStringLiteral("1.0.0"));
    ScreenHarness h;
    quorvel::test::ScreenOptions options;
    options.fontLevel = 4;
    ASSERT_NE(h.load(kView, {{QStringLiteral("model"), QVariant::fromValue(&model)}}, options), nullptr);
    // The text is found by its Chinese opening, so this works only while the view is in that
    // language.
    QQuickItem *text = ScreenHarness::findItem(h.window(), [](QQuickItem *item) {
        return item->property("text").toString().startsWith(QStringLiteral("你的 Zarn"));
    });
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->width(), 304);
    EXPECT_GT(text->property("lineCount").toInt(), 1);
    EXPECT_EQ(text->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    // At level 4 this text measures 16 pixels, and at that size it needs more than one line in its
    // width of 304.
    EXPECT_EQ(ScreenHarness::fontPixels(text), 16);
}
