// The screen harness itself, where a fault of its own would hide faults of the screens.
#include "tests/app/harness/ScreenHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace quorvel::test {
namespace {

// click, hover and pixel let the view settle before they point at the item. A list rebuilding
// its delegates destroys the item found before (the file chooser's list does when its folder
// listing arrives again): that fails the test, and the freed item is not used.
TEST(ScreenHarnessTest, AnItemDestroyedWhileTheViewSettlesFailsTheTestAndIsNotUsed)
{
    ScreenHarness h;
    ASSERT_NE(h.loadQml("import QtQuick\nRectangle { implicitWidth: 100; implicitHeight: 100 }"), nullptr);
    const std::vector<std::pair<const char *, std::function<void(const QQuickItem *)>>> actions = {
        {"click", [&](const QQuickItem *item) { h.click(item); }},
        {"hover", [&](const QQuickItem *item) { h.hover(item); }},
        {"pixel", [&](const QQuickItem *item) { h.pixel(item); }},
    };
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        auto *doomed = new QQuickItem(h.window()->contentItem());
        doomed->setSize(QSizeF(10, 10));
        doomed->deleteLater();
        EXPECT_NONFATAL_FAILURE(action(doomed), "destroyed while the view settled");
    }
    // A live item is still used.
    auto *kept = new QQuickItem(h.window()->contentItem());
    kept->setSize(QSizeF(10, 10));
    h.click(kept);
    EXPECT_TRUE(h.pixel(kept).isValid());
}

// A test may show a second view while the first is still up. Both record warnings through one
// handler, which passes every message on to the one before it: the inner view's end leaves the
// handler in place for the outer one, and the outer one's end puts the earlier handler back.
TEST(ScreenHarnessTest, TwoViewsAtOnceShareOneMessageHandler)
{
    const QtMessageHandler before = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(before);
    EXPECT_NONFATAL_FAILURE(
        {
            ScreenHarness outer;
            {
                ScreenHarness inner;
                qInfo("a message while two views are up");
            }
            qWarning("a warning after the inner view ended");
        },
        "a warning after the inner view ended");
    const QtMessageHandler after = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(after);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace quorvel::test
