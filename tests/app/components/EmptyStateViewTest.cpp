/*
 * Loads the empty state view into a test window and measures its illustration box, title and
 * description. The cases are a title alone, the largest text with a description that wraps, and an
 * illustration that cannot be found. The last one changes the image roots of the shared icon
 * renderer, which other tests use too, so the roots are set again once its window is gone.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/foundation/ui/IconRenderer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

namespace {

const QUrl kView(QStringLiteral("qrc:/Quorvel/foundation/components/EmptyStateView.qml"));

} // namespace

TEST(EmptyStateView, TitleAloneUnderTheIllustrationInItsProportions)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(480, 360);
    ASSERT_NE(h.load(kView, {{QStringLiteral("title"), QStringLiteral("此文件夹为空")}}, options), nullptr);
    QQuickItem *box = h.require(QStringLiteral("emptyBox"));
    QQuickItem *title = h.require(QStringLiteral("emptyTitle"));
    EXPECT_EQ(box->width(), 130);
    // The box keeps the proportions 187 to 109, so a width of 130 gives a height of about 75.78.
    EXPECT_NEAR(box->height(), 130.0 * 109 / 187, 0.01);
    EXPECT_FALSE(h.require(QStringLiteral("emptyDesc"))->isVisible()) << "no empty line without a description";
    EXPECT_DOUBLE_EQ(h.sceneRect(title).top() - h.sceneRect(box).bottom(), 12);
    const QRectF content = h.sceneRect(box).united(h.sceneRect(title));
    // Box and title are centred as one block: half of the window height of 360 is 180.
    EXPECT_NEAR(content.center().y(), 180, 1) << "centred in the space given";
    // This point lies just outside the title's corner, so it reads the background and not a glyph.
    EXPECT_EQ(h.pixel(title, QPointF(-1, -1)).name(), QStringLiteral("#ffffff"));
    h.writeVariants(QStringLiteral("EmptyStateView-title"));
}

TEST(EmptyStateView, LargestTextAndALongDescriptionThatWraps)
{
    ScreenHarness h;
    ScreenOptions options;
    options.size = QSize(360, 420);
    options.fontLevel = 4;
    const QString desc = QStringLiteral("上传文件后，它们会出现在这里。你也可以把文件拖到窗口中上传，或者新建一个文件夹来整理你的文件。");
    ASSERT_NE(h.load(kView,
                     {{QStringLiteral("title"), QStringLiteral("暂无文件")},
                      {QStringLiteral("desc"), desc},
                      {QStringLiteral("iconWidth"), 160}},
                     options),
              nullptr);
    QQuickItem *title = h.require(QStringLiteral("emptyTitle"));
    QQuickItem *text = h.require(QStringLiteral("emptyDesc"));
    EXPECT_EQ(ScreenHarness::fontPixels(title), 17.5);
    EXPECT_EQ(ScreenHarness::fontPixels(text), 15);
    EXPECT_TRUE(text->isVisible());
    // A margin of 40 on each side leaves 280 of the 360 for the text.
    EXPECT_EQ(text->width(), 360 - 2 * 40);
    EXPECT_GT(text->property("lineCount").toInt(), 1);
    EXPECT_FALSE(text->property("truncated").toBool());
    EXPECT_EQ(text->height(), text->implicitHeight()) << "every line shows";
    h.writeVariants(QStringLiteral("EmptyStateView-description"));
}

TEST(EmptyStateView, WithoutTheIllustrationItsBoxKeepsTheSpace)
{
    QTemporaryDir empty;
    // With an empty directory as the only root, no illustration can be found.
    IconRenderer::shared().setBundleRoots({empty.path()});
    {
        // The inner scope destroys the harness before the roots change back, so its window never
        // draws with the restored images.
        ScreenHarness h;
        ScreenOptions options;
        options.size = QSize(480, 360);
        // At a width of 187 the proportions give a height of exactly 109, so no tolerance is
        // needed.
        ASSERT_NE(h.load(kView, {{QStringLiteral("title"), QStringLiteral("此文件夹为空")}, {QStringLiteral("iconWidth"), 187}},
                         options),
                  nullptr);
        QQuickItem *box = h.require(QStringLiteral("emptyBox"));
        EXPECT_EQ(box->width(), 187);
        EXPECT_EQ(box->height(), 109);
        EXPECT_EQ(h.pixel(box).name(), QStringLiteral("#ffffff"));
    }
    IconRenderer::shared().setBundleRoots({QStringLiteral(":/images")});
}
