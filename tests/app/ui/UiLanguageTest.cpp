/*
 * Changes the language through LanguageForwardingBundle and checks that a QML view already on
 * screen follows, in both its text and its font, without being loaded again.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/LanguageForwardingBundle.h"
#include "Quorvel/foundation/ui/QuickUi.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

TEST(UiLanguage, TheLanguageManagersChangeRetranslatesShownViewsAtOnce)
{
    // The language is state shared across the process, so the test starts from a reset and ends
    // with one.
    LanguageForwardingBundle::reset();
    QuickUi::forwardLanguageChanges();
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"(
        import QtQuick
        import Quorvel
        Column {
            Text { objectName: "next"; text: qsTr("下一步"); FontScaled.size: 13 }
            Text { objectName: "unknown"; text: qsTr("没有译文的文字") }
        })"),
              nullptr);
    QQuickItem *next = h.require(QStringLiteral("next"));
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("下一步"));

    LanguageForwardingBundle::setLanguage(QStringLiteral("en"));
    h.settle();
    EXPECT_EQ(UiLanguage::shared().code(), QStringLiteral("en"));
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("Next"));
    // Text without a translation falls back to its source string.
    EXPECT_EQ(h.require(QStringLiteral("unknown"))->property("text").toString(), QStringLiteral("没有译文的文字"));

    LanguageForwardingBundle::setLanguage(QStringLiteral("zh-Hant"));
    h.settle();
    // The expected text equals the source string here, so the font family is what shows that
    // Traditional Chinese took effect.
    EXPECT_EQ(next->property("text").toString(), QStringLiteral("下一步"));
    EXPECT_EQ(next->property("font").value<QFont>().family(), QStringLiteral("Noto Sans CJK TC"));
    LanguageForwardingBundle::setLanguage(QStringLiteral("zh-Hans"));
    LanguageForwardingBundle::reset();
}
